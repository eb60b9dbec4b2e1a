/*
 * Shared widgets and helpers for the installer windows. TLabel is a plain-text label that sizes
 * itself to its caption, WrapLabel breaks captions to a width, and TGauge paints a percent bar.
 * ColourFromOption reads a profile colour value either as a system colour index or as packed RGB.
 * When DialogLogVariable names a file, message boxes and folder opening are logged there instead.
 * StartAutoPress presses buttons from AutoPressVariable's list, so scripts can drive the windows,
 * and OnStopSignal turns the stop-signal descriptor into a Qt callback.
 */
#include "installer/widgets.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include "platform/inifile.h"
#include "platform/stopsignal.h"

namespace brikolo::installer {

// Margins and indent are zeroed so that the text starts exactly at (left, top) and the label's
// size is the text's own.
TLabel::TLabel(QWidget* parent, int left, int top) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    move(left, top);
    Refresh();
}

void TLabel::SetCaption(const QString& text) {
    CaptionText = text;
    Refresh();
}

void TLabel::SetElideWidth(int width) {
    ElideWidth = width;
    Refresh();
}

int TLabel::TextWidth(const QString& text) const {
    // The ink of a last letter can reach a pixel past the rounded advance; a
    // label that wide would cut it off.
    const QFontMetrics fm(font());
    // Empty text has width 0. Otherwise the larger of advance and ink is used: an advance of 10
    // with ink ending at x 10 gives 11.
    return text.isEmpty()
               ? 0
               : std::max(fm.horizontalAdvance(text), fm.tightBoundingRect(text).right() + 1);
}

void TLabel::Refresh() {
    QString shown = CaptionText;
    // Both "\r\n" and a lone "\r" become line breaks, which is how WrapLabel's "\r" starts a new
    // line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar('\r'), QChar('\n'));
    // Only single-line captions are elided, and only when ElideWidth is positive.
    if (ElideWidth > 0 && !shown.contains(QChar('\n')))
        shown = QFontMetrics(font()).elidedText(shown, Qt::ElideMiddle, ElideWidth);
    setText(shown);
    const QFontMetrics fm(font());
    const QStringList lines = shown.split(QChar('\n'));
    int w = 0;
    for (const QString& l : lines) w = std::max(w, TextWidth(l));
    // The label is sized to its widest line and one font height per line, at least 1 pixel wide.
    resize(std::max(w, 1), fm.height() * static_cast<int>(lines.size()));
}

void WrapLabel(TLabel* label, int limit) {
    // Words are split on single spaces, and a line ends with "\r" once the next word would pass
    // `limit`. If "Remove all" fits but "Remove all files" does not, the caption becomes "Remove
    // all\rfiles".
    const QStringList words = label->Caption().split(QChar(' '));
    QString result;
    QString current;
    for (const QString& word : words) {
        const QString previous = current;
        current = current.isEmpty() ? word : current + QChar(' ') + word;
        // A word that alone overflows stays on its line rather than leaving an
        // empty line in front of it.
        if (label->TextWidth(current) > limit && !previous.isEmpty()) {
            result += previous + QChar('\r');
            current = word;
        }
    }
    label->SetCaption(result + current);
}

int WrapLimit(const QWidget* window, const TLabel* label) {
    constexpr int DialogBorders = 6;  // 3 pixels each side
    // For a 400-pixel window and a label at x 8 the limit is 400 + 6 - 8 - 20 = 378.
    return window->width() + DialogBorders - label->x() - 20;
}

QIcon InstallerPicture(const QString& name) {
    QIcon icon;
    // Looks for name.png, then name@2x to name@4x. Each picture found is added with its own device
    // pixel ratio, missing ones are skipped, and the icon is empty when none exist.
    for (int k = 1; k <= 4; ++k) {
        QPixmap picture(k == 1 ? QStringLiteral(":/installer/%1.png").arg(name)
                               : QStringLiteral(":/installer/%1@%2x.png").arg(name).arg(k));
        if (picture.isNull()) continue;
        picture.setDevicePixelRatio(k);
        icon.addPixmap(picture);
    }
    return icon;
}

QIcon MainIcon() {
    // Loaded once, on first use.
    static const QIcon icon = InstallerPicture(QStringLiteral("icon"));
    return icon;
}

void PaintIcon(QWidget* window, QPainter& painter, int x) {
    // Drawn 32 by 32 at y 10, from the pixmap that suits the window's pixel ratio.
    painter.drawPixmap(x, 10, MainIcon().pixmap(QSize(32, 32), window->devicePixelRatioF()));
}

QFont FormFont(int pixelHeight) {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Sans Serif")});
    f.setPixelSize(pixelHeight);
    // The stand-in fonts run wider than the original dialog font; narrow them
    // so that the texts keep the line counts the page layouts were made for.
    if (!QFontInfo(f).family().startsWith(QStringLiteral("MS Sans Serif"))) f.setStretch(90);
    return f;
}

QColor ColourFromOption(const QString& text) {
    int raw = 0;
    // Text that does not parse gives 0xFF00000F: top byte 0xFF with index 15, which takes the
    // default case, the button colour.
    if (!platform::ParseProfileInt(text, &raw)) raw = static_cast<int>(0xFF00000Fu);
    const quint32 v = static_cast<quint32>(raw);
    // A top byte of 0xFF marks a system colour index in the low byte, mapped to the application
    // palette. Any other value packs red in the low byte, then green, then blue: 0x00FF8000 gives
    // red 0, green 128, blue 255.
    if ((v >> 24) == 0xFF) {
        const QPalette pal = QApplication::palette();
        switch (v & 0xFF) {
            case 5:
                return pal.color(QPalette::Base);  // window
            case 8:
                return pal.color(QPalette::Text);  // window text
            case 13:
                return pal.color(QPalette::Highlight);
            case 14:
                return pal.color(QPalette::HighlightedText);
            case 16:
                return pal.color(QPalette::Dark);  // button shadow
            case 18:
                return pal.color(QPalette::ButtonText);
            case 20:
                return pal.color(QPalette::Light);  // button highlight
            case 24:
                return pal.color(QPalette::ToolTipBase);
            default:
                return pal.color(QPalette::Button);  // button face and the rest
        }
    }
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

TRgb RgbFromColour(const QColor& colour) {
    const QRgb c = colour.rgba();
    return TRgb{static_cast<quint8>(qRed(c)), static_cast<quint8>(qGreen(c)),
                static_cast<quint8>(qBlue(c)), static_cast<quint8>(qAlpha(c))};
}

QColor ColourFromRgb(const std::optional<TRgb>& rgb) {
    // A missing value gives an invalid QColor.
    if (!rgb) return QColor();
    return QColor(rgb->Red, rgb->Green, rgb->Blue, rgb->Alpha);
}

namespace {

// Scripts and tests read the boxes from a file instead of answering them.
bool LogDialog(const QString& line) {
    const QString log = qEnvironmentVariable(DialogLogVariable);
    // Once the variable is set, the line is appended and true is returned even if the file cannot
    // be opened, so no box appears.
    if (log.isEmpty()) return false;
    QFile f(log);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write((line + QChar('\n')).toUtf8());
    return true;
}

}  // namespace

void TellUser(const QString& title, const QString& text) {
    // Log lines are told apart by prefix: "! " for errors, "? " for questions, "open | " for
    // folders, and none for information.
    if (LogDialog(title + QStringLiteral(" | ") + text)) return;
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

void ShowErrorBox(const QString& title, const QString& text) {
    if (LogDialog(QStringLiteral("! ") + title + QStringLiteral(" | ") + text)) return;
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}

bool AskUser(const QString& title, const QString& text) {
    // A logged question counts as Yes, while a real box defaults to No.
    if (LogDialog(QStringLiteral("? ") + title + QStringLiteral(" | ") + text)) return true;
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void ShowFolder(const QString& folder) {
    if (LogDialog(QStringLiteral("open | ") + folder)) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void StyleGroupBox(QGroupBox* box, const QColor& background) {
    // The title is lifted into the top margin, with the given background behind it; the frame is a
    // 2-pixel groove in the palette's mid colour.
    box->setStyleSheet(
        QStringLiteral(
            "QGroupBox { border: 2px groove palette(mid); border-radius: 0px; margin-top: 6px; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: "
            "6px;"
            " padding: 0px 2px; background-color: %1; }")
            .arg(background.name()));
}

// ---------------------------------------------------------------- TGauge

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::SetMinValue(int v) {
    Min = v;
    update();
}
void TGauge::SetMaxValue(int v) {
    Max = v;
    update();
}
void TGauge::SetProgress(int v) {
    Position = v;
    update();
}

int TGauge::PercentDone() const {
    // When Max is not above Min the bar is all or nothing: 100 once Position reaches Max,
    // otherwise 0.
    if (Max <= Min) return Position >= Max ? 100 : 0;
    const int p = std::clamp(Position, Min, Max);
    // Position is clamped to the range, and the arithmetic runs in 64 bits so that the product by
    // 100 fits. With Min 1, Max 9 and Position 5 the result is (5 - 1) * 100 / 8 = 50.
    return static_cast<int>((static_cast<qint64>(p) - Min) * 100 /
                            (static_cast<qint64>(Max) - Min));
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect outer = rect();
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(outer.topLeft(), outer.topRight());
    p.drawLine(outer.topLeft(), outer.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(outer.bottomLeft(), outer.bottomRight());
    p.drawLine(outer.topRight(), outer.bottomRight());
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const int percent = PercentDone();
    const int filled = inner.width() * percent / 100;
    const QRect done(inner.left(), inner.top(), filled, inner.height());
    const QRect rest(inner.left() + filled, inner.top(), inner.width() - filled, inner.height());
    // The percent is drawn twice under clip rectangles: in ForeColor over the white rest and in
    // white over the filled part, so it stays readable where the bar edge crosses it.
    p.fillRect(inner, Qt::white);
    p.fillRect(done, ForeColor);
    const QString text = QString::number(percent) + QChar('%');
    p.setFont(font());
    p.setClipRect(rest);
    p.setPen(ForeColor);
    p.drawText(inner, Qt::AlignCenter, text);
    p.setClipRect(done);
    p.setPen(Qt::white);
    p.drawText(inner, Qt::AlignCenter, text);
}

// ---------------------------------------------------------------- auto press

namespace {

class TAutoPresser : public QObject {
  public:
    // Parented to the application, so it lives until the application ends, and filters every
    // object's events from the start.
    TAutoPresser(QStringList presses, QList<QPair<QString, QString>> aliases)
        : QObject(qApp), Presses(std::move(presses)), Aliases(std::move(aliases)) {
        qApp->installEventFilter(this);
        Arm();
    }

  protected:
    // Each showing of a top-level window is counted, so a window shown again gets a new key and
    // may be pressed again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            ++Shows[watched];
        return false;
    }

  private:
    void Arm() {
        QTimer::singleShot(20, this, [this] { Tick(); });
    }

    // Aliases map a press word, without regard to case, to a button's object name, as "Uninstall"
    // to butOk. An unlisted word is taken as the object name itself.
    QString ButtonName(const QString& press) const {
        for (const auto& [alias, name] : Aliases)
            if (alias.compare(press, Qt::CaseInsensitive) == 0) return name;
        return press;
    }

    // Every 20 ms the first press is offered to the visible, non-busy windows in order. The first
    // window whose named button is visible and enabled gets the click, and the press is used up.
    // "close" closes the first eligible window. An unanswered press waits for the next tick, and
    // an empty list stops the timer.
    void Tick() {
        if (Presses.isEmpty()) return;
        // Armed first: a press may open a window with a loop of its own.
        Arm();
        const QString press = Presses.first().trimmed();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->property("busy").toBool()) continue;
            // The key ties a press to one showing of one window.
            const QString key = QStringLiteral("%1/%2/%3")
                                    .arg(quintptr(window))
                                    .arg(Shows.value(window))
                                    .arg(press);
            if (key == LastPress) continue;  // this showing was answered already
            if (press == QStringLiteral("close")) {
                LastPress = key;
                Presses.removeFirst();
                window->close();
                return;
            }
            auto* button = window->findChild<QPushButton*>(ButtonName(press));
            if (!button || !button->isVisible() || !button->isEnabled()) continue;
            LastPress = key;
            Presses.removeFirst();
            button->click();
            return;
        }
    }

    QStringList Presses;
    QList<QPair<QString, QString>> Aliases;
    QHash<QObject*, int> Shows;
    QString LastPress;
};

}  // namespace

void OnStopSignal(QObject* context, const std::function<void()>& act) {
    // With no descriptor nothing is connected. The notifier belongs to `context`, and each wake-up
    // drains the descriptor, calling `act` only when a stop was requested.
    const int fd = platform::StopSignalDescriptor();
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [act] {
        platform::DrainStopSignalDescriptor();
        if (platform::StopRequested()) act();
    });
}

void CloseOpenDialogs() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        // Message boxes end with No and file dialogs are rejected; other windows stay open.
        if (auto* box = qobject_cast<QMessageBox*>(window))
            box->done(QMessageBox::No);
        else if (auto* browser = qobject_cast<QFileDialog*>(window))
            browser->reject();
    }
}

void StartAutoPress(const QList<QPair<QString, QString>>& aliases) {
    const QString presses = qEnvironmentVariable(AutoPressVariable);
    if (presses.isEmpty()) return;
    // Presses are comma-separated with empty ones skipped, as in "Uninstall,Ok", and each is
    // trimmed when used. The presser belongs to the application.
    new TAutoPresser(presses.split(QChar(','), Qt::SkipEmptyParts), aliases);
}

}  // namespace brikolo::installer
