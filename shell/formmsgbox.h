// The game's own message box: a word-wrapped text with a shadow, the kind's
// icon, centred buttons and, for questions that may be silenced, the check
// box "Больше не напоминать".
#pragma once

#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <vector>
#include "shell/fadingdialog.h"

#include "engine/interfaces.h"
#include "platform/inifile.h"
#include "shell/controls.h"

class QFrame;
class QPushButton;

namespace brikolo {

// Wraps words (split at runs of spaces) so that each line, measured from
// left, ends strictly before right; a line break is a carriage return.
QString WrapMessageText(const QString& text, const QFontMetrics& metrics, int left, int right);

// Fills a 32-bit image with the four-corner gradient of the box.
void FourCornerGradient(QImage& image, QRgb topLeft, QRgb topRight, QRgb bottomLeft,
                        QRgb bottomRight);

class TFormMsgBox : public TFadingDialog {
  public:
    explicit TFormMsgBox(const QImage& background, QWidget* parent = nullptr);

    bool DefaultMsgShadow = true;
    bool DefaultShowAlphaBlend = false;
    bool SoundOn = true;
    // Captions by kind and buttons; the language replaces them.
    QString KindCaptions[4] = {QStringLiteral("Информация"), QStringLiteral("Ошибка"),
                               QStringLiteral("Вопрос"), QStringLiteral("Внимание")};
    QString OkCaption = QStringLiteral("ОК"), YesCaption = QStringLiteral("Да"),
            NoCaption = QStringLiteral("Нет"), CancelCaption = QStringLiteral("Отменить"),
            HelpCaption = QStringLiteral("Помощь");

    // Button and kind captions and the check box's text from a language
    // file; a key the file lacks keeps the text in place.
    void ApplyLanguage(const platform::TIniFile& language);

    int ShowMessageBox(TMsgKind kind, const QString& text, std::uint8_t buttons);
    int AskWithReminder(TMsgKind kind, const QString& text, std::uint8_t buttons, bool& reminder);

    // Lays the box out for a message without showing it (tests look at it).
    void Prepare(TMsgKind kind, const QString& text, std::uint8_t buttons, bool withCheckBox,
                 bool checked);
    // The buttons of the message being shown, left to right.
    const std::vector<QPushButton*>& Buttons() const { return Buttons_; }
    bool Checked() const { return Checked_; }
    void SetChecked(bool checked);

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    T_Image* _imageCheckBox = nullptr;
    T_Label* _labelCheckBox = nullptr;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

  private:
    int Run();
    // Wraps the text, sizes the bevel and places the check box row; returns
    // the row's bottom.
    int LayOutText(const QString& text, bool withCheckBox, bool checked);
    void MakeButtons(std::uint8_t buttons, int top);
    void ShowCheckPicture(bool mouseOver);
    void ClearButtons();

    const QImage& Background_;
    TMsgKind Kind_ = TMsgKind::Information;
    bool Checked_ = false;
    bool MouseOver_ = false;
    int Result_ = mrCancel;
    int CancelResult_ = -1;
    std::vector<QPushButton*> Buttons_;
};

}  // namespace brikolo
