// The small icon the game hides behind: in the notification area where the
// desktop has one, otherwise a tiny always-on-top stand-in window in the
// corner of the screen's work area, so that the game stays reachable.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>

class QSystemTrayIcon;
class QWidget;

namespace brikolo {

enum class TTrayPress { Left, Right, Other };

class TTrayIcon : public QObject {
  public:
    static constexpr int TipLength = 63;

    explicit TTrayIcon(QObject* parent = nullptr);
    ~TTrayIcon() override;

    // Shows the icon with the tip cut to TipLength characters; returns
    // whether it is shown. A second call replaces the icon and the tip.
    bool AddTrayIcon(const QIcon& icon, const QString& tip);
    // Takes the icon away; harmless when none is shown.
    void RemoveTrayIcon();

    bool Shown() const;
    bool UsesStandIn() const { return StandIn_ != nullptr; }
    QString Tip() const { return Tip_; }
    QWidget* StandIn() const { return StandIn_; }
    QSystemTrayIcon* SystemIcon() const { return System_; }

    static QString CutTip(const QString& tip);

    // A button pressed on the icon.
    std::function<void(TTrayPress)> OnPress;
    // Whether the desktop has a notification area; tests replace it.
    std::function<bool()> TrayAvailable;

  private:
    void Press(TTrayPress press);

    QSystemTrayIcon* System_ = nullptr;
    QWidget* StandIn_ = nullptr;
    QString Tip_;
};

}  // namespace brikolo
