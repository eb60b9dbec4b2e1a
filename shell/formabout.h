// The about box: the name bouncing in the title band, a photo or a slowly
// turning colour gradient, the version and links to the maker.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRandomGenerator>
#include <QUrl>
#include <array>
#include <functional>
#include <vector>

#include "platform/inifile.h"
#include "shell/controls.h"
#include "shell/fadingdialog.h"
#include "shell/language.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace brikolo {

// "1.23 compiling (004D)": the version, the fixed word and the build number
// in four upper-case hexadecimal digits.
QString VersionString();

// The straight line from a to b, one pixel per step along the longer axis,
// both ends included.
std::vector<QPoint> BresenhamLine(QPoint a, QPoint b);

// A target in the other half of the band [0, limits) from where an item of
// this size stands; random(n) gives 0..n-1 and is not asked when n <= 0.
QPoint OtherHalfTarget(QPoint position, QSize item, QSize limits,
                       const std::function<int(int)>& random);

class TFormAbout : public TFadingDialog {
  public:
    static constexpr int ClientWidth = 329;
    static constexpr int ClientHeight = 224;
    static constexpr int MinInterval = 1;
    static constexpr int MaxInterval = 5000;
    static constexpr int DefaultInterval = 100;
    static constexpr int ColourCount = 18;

    TFormAbout(const QImage& background, QWidget* parent = nullptr);
    ~TFormAbout() override;

    // Prepares the box, shows it modally and tidies up afterwards.
    void ShowAbout(const TEndpoints& endpoints);
    // The steps before and after the modal loop, on their own.
    void Prepare(const TEndpoints& endpoints);
    void Finish();

    void Timer1Timer();
    int TimerInterval() const;
    // Brought into 1..5000.
    void SetTimerInterval(int ms);
    // One notch of the wheel: down lengthens the interval, up shortens it.
    void WheelNotch(bool down);

    // The box's texts from a language file; a key the file lacks keeps the
    // text in place.
    void ApplyLanguage(const platform::TIniFile& language);

    QString PhotoPath;  // ExeDir + "my.bmp"
    // How links are opened; tests look instead.
    std::function<void(const QUrl&)> OpenUrl;
    // Milliseconds, for seeding the paths; the system clock when unset.
    std::function<std::uint64_t()> Clock;

    // ---- state, visible to tests ----
    struct TMovingItem {
        QWidget* Widget = nullptr;
        std::vector<QPoint> Path;
        std::size_t Next = 0;
    };
    std::array<TMovingItem, 3> Items;  // labGame, labCubes, Image1
    bool PhotoShown() const { return PhotoShown_; }
    int TickCount() const { return TickCount_; }
    int ColourPosition() const { return ColourPosition_; }
    const QImage& Picture() const { return Picture_; }
    static const std::array<QRgb, ColourCount>& Colours();
    // Gives an item a new path from where it stands.
    void NewPath(TMovingItem& item);

    // ---- controls ----
    QLabel* labGame = nullptr;
    QLabel* labCubes = nullptr;
    QLabel* labCubesShadow = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QFrame* BevelFoto = nullptr;
    QLabel* imageFoto = nullptr;
    QLabel* labAuthor = nullptr;
    QLabel* labAuthorName = nullptr;
    QLabel* labAuthorNote = nullptr;
    T_Label* labEMail = nullptr;
    T_Label* labHTTP = nullptr;
    QLabel* labVersion = nullptr;
    QLabel* labTheVersion = nullptr;
    QPushButton* butOk = nullptr;
    QTimer* Timer1 = nullptr;

    // The two looks of a link.
    void LinkEnter(T_Label* link);
    void LinkLeave(T_Label* link);
    void labEMailClick();
    void labHTTPClick();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    const QImage& Background_;
    TEndpoints Endpoints_;
    QRandomGenerator Random_;
    QImage Picture_;
    bool PhotoShown_ = false;
    int TickCount_ = 0;
    int ColourPosition_ = 1;
};

}  // namespace brikolo
