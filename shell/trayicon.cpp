/*
 * Shows the icon as a QSystemTrayIcon when TrayAvailable reports a notification area, and
 * otherwise as a frameless, always-on-top TTrayStandIn widget near the bottom-right corner of the
 * primary screen's work area. Presses from either route go through Press, which drops
 * TTrayPress::Other and queues OnPress on the event loop. AddTrayIcon calls RemoveTrayIcon first,
 * so at most one of System_ and StandIn_ is set at a time. The destructor removes the icon too,
 * and every tip is first cut by CutTip.
 */
#include "shell/trayicon.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

namespace brikolo {

namespace {

// A small frameless window showing the icon, kept above other windows.
class TTrayStandIn : public QWidget {
  public:
    // No parent, so this is a top-level window. WindowDoesNotAcceptFocus together with
    // WA_ShowWithoutActivating lets it appear without taking focus away from the game's windows.
    TTrayStandIn(const QIcon& icon, std::function<void(TTrayPress)> onPress)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus),
          Icon_(icon),
          OnPress_(std::move(onPress)) {
        setObjectName(QStringLiteral("TrayStandIn"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFixedSize(Side, Side);
        setCursor(Qt::PointingHandCursor);
    }
    static constexpr int Side = 28;

    void SetIcon(const QIcon& icon) {
        Icon_ = icon;
        update();
    }

  protected:
    // The border rectangle is shrunk by one pixel on the right and bottom so those edges fall
    // inside the widget. The icon is inset 2 pixels on each side, which gives a 24×24 area at Side
    // 28.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        Icon_.paint(&p, rect().adjusted(2, 2, -2, -2));
    }
    // Middle and other buttons map to Other, which Press then ignores.
    void mousePressEvent(QMouseEvent* e) override {
        const TTrayPress press = e->button() == Qt::LeftButton    ? TTrayPress::Left
                                 : e->button() == Qt::RightButton ? TTrayPress::Right
                                                                  : TTrayPress::Other;
        if (OnPress_) OnPress_(press);
    }

  private:
    QIcon Icon_;
    std::function<void(TTrayPress)> OnPress_;
};

}  // namespace

TTrayIcon::TTrayIcon(QObject* parent)
    : QObject(parent), TrayAvailable([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {}

TTrayIcon::~TTrayIcon() {
    RemoveTrayIcon();
}

// size() counts UTF-16 code units, not characters. For example, a 70-unit tip whose 63rd unit is a
// high surrogate is cut to 62 units, not 63.
QString TTrayIcon::CutTip(const QString& tip) {
    if (tip.size() <= TipLength) return tip;
    QString cut = tip.left(TipLength);
    // Never leave half of a character made of two code units.
    if (cut.back().isHighSurrogate()) cut.chop(1);
    return cut;
}

bool TTrayIcon::AddTrayIcon(const QIcon& icon, const QString& tip) {
    RemoveTrayIcon();
    Tip_ = CutTip(tip);
    if (TrayAvailable && TrayAvailable()) {
        System_ = new QSystemTrayIcon(icon, this);
        System_->setToolTip(Tip_);
        // A double click, middle click or any other reason becomes Other and is dropped.
        connect(System_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // Left press (Trigger) and right press (Context) only.
                    Press(reason == QSystemTrayIcon::Trigger   ? TTrayPress::Left
                          : reason == QSystemTrayIcon::Context ? TTrayPress::Right
                                                               : TTrayPress::Other);
                });
        System_->show();
        return true;
    }
    auto* standIn = new TTrayStandIn(icon, [this](TTrayPress p) { Press(p); });
    standIn->setToolTip(Tip_);
    standIn->setWindowTitle(Tip_);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // right() is the last pixel column. With right = 1919, x = 1887, the widget spans
        // 1887..1914 and leaves 5 pixels of gap.
        standIn->move(area.right() - TTrayStandIn::Side - 4,
                      area.bottom() - TTrayStandIn::Side - 4);
    }
    StandIn_ = standIn;
    StandIn_->show();
    return true;
}

// Does nothing when neither icon exists, so callers may call it at any time.
void TTrayIcon::RemoveTrayIcon() {
    if (System_) {
        System_->hide();
        delete System_;
        System_ = nullptr;
    }
    if (StandIn_) {
        delete StandIn_;
        StandIn_ = nullptr;
    }
}

// An icon that exists but is hidden counts as not shown.
bool TTrayIcon::Shown() const {
    return (System_ && System_->isVisible()) || (StandIn_ && StandIn_->isVisible());
}

void TTrayIcon::Press(TTrayPress press) {
    if (press == TTrayPress::Other) return;
    // Handled once the press has left the icon's own code, which may then
    // take the icon away at once.
    QMetaObject::invokeMethod(
        this,
        [this, press] {
            // OnPress is read when the queued call runs, not at the moment of the press.
            if (OnPress) OnPress(press);
        },
        Qt::QueuedConnection);
}

}  // namespace brikolo
