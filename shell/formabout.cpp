/*
 * Builds and animates the about box. A timer moves the tagline, the name and the icon one pixel
 * per tick along straight paths toward random points in the other half of the title band. When no
 * photo loads, the timer also repaints the picture box with a four-corner gradient every sixth
 * tick, stepping through a fixed colour table. Prepare seeds the paths, loads the photo or sizes
 * the gradient image, fills in the version and link texts and starts the timer. Finish stops the
 * timer and drops the paths and the image, so each modal showing must be bracketed by the two, as
 * ShowAbout does.
 */
#include "shell/formabout.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>

#include "platform/inifile.h"
#include "presentation/pixelbuffer.h"
#include "resources/gameresources.h"
#include "shell/formmsgbox.h"

namespace brikolo {

QString VersionString() {
    constexpr int build = 77;
    // The build field is formatted with width 4, base 16 and '0' as the fill character, so it is
    // padded on the left; only that field is upper-cased.
    return QStringLiteral("1") + QLatin1Char('.') + QStringLiteral("23") + QLatin1Char(' ') +
           QStringLiteral("compiling") + QStringLiteral(" (") +
           QStringLiteral("%1").arg(build, 4, 16, QLatin1Char('0')).toUpper() + QLatin1Char(')');
}

std::vector<QPoint> BresenhamLine(QPoint a, QPoint b) {
    const int dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
    const int sx = b.x() >= a.x() ? 1 : -1, sy = b.y() >= a.y() ? 1 : -1;
    std::vector<QPoint> line;
    // The line has exactly max(dx, dy) + 1 points, so this reserve is the final size.
    line.reserve(static_cast<std::size_t>(std::max(dx, dy)) + 1);
    int x = a.x(), y = a.y();
    // The loop steps along the longer axis. The error starts at half the long span, so the short
    // coordinate moves near the middle of each run. For example, (0,0) to (4,2) gives dx=4, dy=2
    // and error 2, and yields (0,0), (1,0), (2,1), (3,1), (4,2). When a equals b, this branch
    // yields the single point a.
    if (dx >= dy) {
        int error = dx / 2;
        for (int i = 0; i <= dx; ++i) {
            line.emplace_back(x, y);
            x += sx;
            error -= dy;
            if (error < 0) {
                y += sy;
                error += dx;
            }
        }
    } else {
        int error = dy / 2;
        for (int i = 0; i <= dy; ++i) {
            line.emplace_back(x, y);
            y += sy;
            error -= dx;
            if (error < 0) {
                x += sx;
                error += dy;
            }
        }
    }
    return line;
}

// hx and hy are half the room left once the item is subtracted. An item left of or above the
// midline gets a target in [h, 2h), otherwise in [0, h). For example, labGame (97×20) at (8,40) in
// a 329×64 band gives hx=116 and hy=22, so x falls in 116..231 and y in 0..21.
QPoint OtherHalfTarget(QPoint position, QSize item, QSize limits,
                       const std::function<int(int)>& random) {
    const int hx = (limits.width() - item.width()) / 2;
    const int hy = (limits.height() - item.height()) / 2;
    // When the item is at least as large as the band, the half-room is zero or less and random is
    // not called; that axis then gets no random offset.
    auto below = [&random](int n) { return n > 0 ? random(n) : 0; };
    const int x = position.x() < hx ? hx + below(hx) : below(hx);
    const int y = position.y() < hy ? hy + below(hy) : below(hy);
    return {x, y};
}

// Timer1Timer reads the entries at ColourPosition_-1, +0, +1 and +2, and keeps the position within
// 1..14, so every index it reads stays inside the 18 entries.
const std::array<QRgb, TFormAbout::ColourCount>& TFormAbout::Colours() {
    static const std::array<QRgb, ColourCount> table = {
        qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00),
        qRgb(0x80, 0x80, 0x00), qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80),
        qRgb(0x00, 0x80, 0x80), qRgb(0x80, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0),
        qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0xFF, 0x00), qRgb(0xFF, 0xFF, 0x00),
        qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0xFF), qRgb(0x00, 0xFF, 0xFF),
        qRgb(0xC0, 0xC0, 0xC0), qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0xFF, 0xFF)};
    return table;
}

namespace {

// Labels are bold. A pointSize of 0 keeps the default size. adjustSize runs after the font and
// text are set, so the label is exactly as large as its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QColor colour,
                  int pointSize, QPoint at) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    if (pointSize > 0) f.setPointSize(pointSize);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->move(at);
    l->adjustSize();
    return l;
}

const QColor Navy(0x00, 0x00, 0x80), Red(0xFF, 0x00, 0x00), Maroon(0x80, 0x00, 0x00),
    Blue(0x00, 0x00, 0xFF), Silver(0xC0, 0xC0, 0xC0);

}  // namespace

// OpenUrl starts with the desktop's URL handler and may be replaced. Background_ is held by
// reference, so the image passed in must outlive the dialog.
TFormAbout::TFormAbout(const QImage& background, QWidget* parent)
    : TFadingDialog(parent),
      OpenUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      Background_(background) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("Немного о программе..."));
    // The flags leave out the maximise button; together with the fixed size, the box cannot be
    // resized.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    // The band above the separator: the shadow first, so the name covers it.
    labCubesShadow =
        MakeLabel(this, "labCubesShadow", QStringLiteral("Brikolo"), Silver, 28, QPoint(57, 12));
    labCubes = MakeLabel(this, "labCubes", QStringLiteral("Brikolo"), Red, 28, QPoint(53, 8));
    // The name and its shadow get the same box, at least 223×48. The shadow is created first, so
    // it sits below the name, 4 pixels right and down.
    for (QLabel* l : {labCubesShadow, labCubes}) l->resize(std::max(223, l->width()), 48);
    labGame = MakeLabel(this, "labGame", QStringLiteral("Pretty game"), Maroon, 12, QPoint(8, 40));
    labGame->resize(std::max(97, labGame->width()), 20);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(284, 16, 32, 32);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    // The separator's y (64) is also the lower limit of the band the moving items wander in, since
    // NewPath reads Bevel1->y().
    Bevel1->setGeometry(0, 64, ClientWidth, 2);
    // The order of Items must match the header's note: labGame, labCubes, Image1.
    Items[0].Widget = labGame;
    Items[1].Widget = labCubes;
    Items[2].Widget = Image1;

    // Below it: the picture and the labels.
    BevelFoto = new QFrame(this);
    BevelFoto->setObjectName(QStringLiteral("BevelFoto"));
    BevelFoto->setFrameStyle(QFrame::Box | QFrame::Sunken);
    BevelFoto->setGeometry(8, 72, 120, 144);
    imageFoto = new QLabel(this);
    imageFoto->setObjectName(QStringLiteral("imageFoto"));
    // The photo label sits 2 pixels inside its frame on each side (120×144 versus 116×140). With
    // scaled contents, a photo of any size is stretched to fill it.
    imageFoto->setGeometry(10, 74, 116, 140);
    imageFoto->setScaledContents(true);

    const int x = 140;
    labAuthor = MakeLabel(this, "labAuthor", QStringLiteral("Автор:"), Navy, 0, QPoint(x, 72));
    labAuthorName =
        MakeLabel(this, "labAuthorName", QStringLiteral("Команда Brikolo"), Red, 0, QPoint(x, 88));
    labAuthorNote = MakeLabel(this, "labAuthorNote", QStringLiteral("Спасибо, что играете!"), Red,
                              0, QPoint(x, 104));
    labEMail = new T_Label(this);
    labHTTP = new T_Label(this);
    int y = 122;
    // The two links stack at y 122 and 138.
    for (T_Label* link : {labEMail, labHTTP}) {
        link->setObjectName(QString::fromLatin1(link == labEMail ? "labEMail" : "labHTTP"));
        link->move(x, y);
        y += 16;
        // The non-hover look is applied before any text is set; Prepare gives the links their
        // texts.
        LinkLeave(link);
        // Each lambda captures its own link, so one pair of LinkEnter and LinkLeave serves both
        // labels.
        link->OnMouseEnter = [this, link] { LinkEnter(link); };
        link->OnMouseLeave = [this, link] { LinkLeave(link); };
    }
    labEMail->OnClick = [this] { labEMailClick(); };
    labHTTP->OnClick = [this] { labHTTPClick(); };
    labVersion = MakeLabel(this, "labVersion", QStringLiteral("Версия:"), Navy, 0, QPoint(x, 156));
    // The version text stays empty until Prepare fills it.
    labTheVersion = MakeLabel(this, "labTheVersion", QString(), Red, 0, QPoint(x, 172));

    butOk = new QPushButton(QStringLiteral("ОК"), this);
    butOk->setObjectName(QStringLiteral("butOk"));
    // The OK button sits in the bottom-right corner with an 8-pixel margin: x = 329 - 83 = 246 and
    // y = 224 - 33 = 191.
    butOk->setGeometry(ClientWidth - 8 - 75, ClientHeight - 8 - 25, 75, 25);
    butOk->setDefault(true);
    connect(butOk, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(DefaultInterval);
    // The timer is only configured here; Prepare starts it.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TFormAbout::~TFormAbout() = default;

// Each text is looked up in the AboutForm section with the current text as the fallback, so a file
// missing a key leaves that text as it was. adjustSize refits each label. The link and version
// texts are not taken from the file.
void TFormAbout::ApplyLanguage(const platform::TIniFile& language) {
    const QString about = QStringLiteral("AboutForm");
    setWindowTitle(language.Value(about, QStringLiteral("Caption"), windowTitle()));
    for (auto [label, key] :
         {std::pair{labAuthor, "Author"}, std::pair{labVersion, "Version"},
          std::pair{labAuthorName, "AuthorName"}, std::pair{labAuthorNote, "AuthorNote"}}) {
        label->setText(language.Value(about, QLatin1String(key), label->text()));
        label->adjustSize();
    }
    // The button caption comes from the shared Buttons section instead of AboutForm.
    butOk->setText(language.Value(QStringLiteral("Buttons"), QStringLiteral("OK"), butOk->text()));
}

int TFormAbout::TimerInterval() const {
    return Timer1->interval();
}

void TFormAbout::SetTimerInterval(int ms) {
    // For example, a stored interval of 0 becomes 1, and 9000 becomes 5000.
    Timer1->setInterval(std::clamp(ms, MinInterval, MaxInterval));
}

// Each call moves the interval by one millisecond and stops at 1 or 5000.
void TFormAbout::WheelNotch(bool down) {
    const int ms = TimerInterval();
    if (down && ms < MaxInterval) Timer1->setInterval(ms + 1);
    if (!down && ms > MinInterval) Timer1->setInterval(ms - 1);
}

// Only the vertical wheel counts, and each event is one notch whatever its size. A negative delta
// (wheel turned toward the user) lengthens the interval. The event is accepted so it does not
// reach the parent.
void TFormAbout::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    if (dy != 0) WheelNotch(dy < 0);
    e->accept();
}

// The band is the dialog's width by the separator's y, so targets stay above the separator. The
// path starts at the item's current position, and Next restarts at its first point.
void TFormAbout::NewPath(TMovingItem& item) {
    const QPoint from = item.Widget->pos();
    const QPoint to =
        OtherHalfTarget(from, item.Widget->size(), QSize(width(), Bevel1->y()),
                        [this](int n) { return static_cast<int>(Random_.bounded(n)); });
    item.Path = BresenhamLine(from, to);
    item.Next = 0;
}

void TFormAbout::Prepare(const TEndpoints& endpoints) {
    Endpoints_ = endpoints;
    // A set Clock gives the same seed, and so the same paths, every time. The system time in
    // milliseconds is cut to its low 32 bits for the seed.
    Random_.seed(static_cast<quint32>(
        Clock ? Clock() : static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch())));
    // Paths are built after seeding, so they follow from the seed.
    for (TMovingItem& item : Items) NewPath(item);
    // The pictures are drawn for the factor the box is shown at.
    const qreal ratio = devicePixelRatioF();
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) icon = GameIcon(QStringLiteral("MAINICON_32"));
    // The icon is drawn for the box's device pixel ratio. The game's own icon is used when the
    // application has none.
    Image1->setPixmap(icon.pixmap(QSize(32, 32), ratio));
    Timer1->start();
    labTheVersion->setText(VersionString());
    labTheVersion->adjustSize();

    QImage photo;
    // An empty path or a missing file leads quietly to the gradient. A file that exists but does
    // not load also leads to the gradient, with a beep.
    const bool exists = !PhotoPath.isEmpty() && QFileInfo(PhotoPath).isFile();
    if (exists && photo.load(PhotoPath) && !photo.isNull()) {
        PhotoShown_ = true;
        imageFoto->setPixmap(QPixmap::fromImage(photo));
        Picture_ = QImage(photo.size(), QImage::Format_RGB32);
    } else {
        if (exists) QApplication::beep();
        PhotoShown_ = false;
        // The gradient image has one pixel per device pixel and carries the ratio, so it still
        // shows at 116×140 logical pixels. At ratio 1.5, qRound gives 2 and the image is 232×280.
        // The factor is never below 1.
        const int k = std::max(1, qRound(ratio));
        Picture_ = QImage(imageFoto->size() * k, QImage::Format_RGB32);
        Picture_.setDevicePixelRatio(k);
        imageFoto->clear();
    }

    labEMail->setText(Endpoints_.SupportAddress);
    labEMail->setToolTip(QStringLiteral("mailto:") + Endpoints_.SupportAddress);
    labHTTP->setText(Endpoints_.SiteAddress);
    labHTTP->setToolTip(Endpoints_.SitePage);
    // Each link tries normal, semi-condensed and condensed width and keeps the first whose inked
    // right edge fits within 4 pixels of the box's right edge (x ≤ 325). If none fits, it stays
    // condensed.
    for (T_Label* link : {labEMail, labHTTP}) {
        // An address too long for the box is written in a narrower face of
        // the same font; the box keeps its size.
        for (int stretch : {100, int(QFont::SemiCondensed), int(QFont::Condensed)}) {
            QFont f = link->font();
            f.setStretch(stretch);
            link->setFont(f);
            // LinkLeave is called again so the label is refitted to the new face; LinkEnter and
            // LinkLeave start from the current font, so the chosen stretch survives hovering.
            LinkLeave(link);
            const QFontMetrics fm(f);
            // tightBoundingRect().right() is the last inked column relative to the text origin, so
            // +1 turns it into a width added to the label's x.
            if (link->x() + fm.tightBoundingRect(link->text()).right() + 1 <= ClientWidth - 4)
                break;
        }
    }
}

// Clearing the paths makes the next Prepare start every item afresh. TickCount_ and
// ColourPosition_ are not reset, so a later showing continues the gradient where it stopped.
void TFormAbout::Finish() {
    Picture_ = QImage();
    Timer1->stop();
    for (TMovingItem& item : Items) {
        item.Path.clear();
        item.Next = 0;
    }
}

void TFormAbout::ShowAbout(const TEndpoints& endpoints) {
    Prepare(endpoints);
    // exec blocks until the box is closed, so Finish runs only after closing.
    exec();
    Finish();
}

void TFormAbout::Timer1Timer() {
    for (TMovingItem& item : Items) {
        // An item moves to Path[Next] while at least one point remains after it. The last point is
        // never visited; the item instead gets a new path from where it stands. For example, a
        // 5-point path moves through points 0 to 3, and the fifth tick starts a new path. A
        // one-point path is replaced on every tick.
        if (item.Next + 1 < item.Path.size()) {
            const QPoint p = item.Path[item.Next++];
            item.Widget->move(p);
            // The shadow keeps its 4-pixel offset from the name.
            if (item.Widget == labCubes) labCubesShadow->move(p + QPoint(4, 4));
        } else {
            NewPath(item);
        }
    }
    // The gradient runs only without a photo and only while Picture_ exists, that is, between
    // Prepare and Finish.
    if (PhotoShown_ || Picture_.isNull()) return;
    // Ticks 1 to 5 only count up; the sixth draws and resets, so the colours change on every sixth
    // tick.
    if (TickCount_ < 5) {
        ++TickCount_;
        return;
    }
    const auto& c = Colours();
    const auto p = static_cast<std::size_t>(ColourPosition_);
    // The call receives four consecutive table entries, with the last two swapped: for p=1 it
    // passes entries 0, 1, 3 and 2.
    FourCornerGradient(Picture_, c[p - 1], c[p], c[p + 2], c[p + 1]);
    imageFoto->setPixmap(QPixmap::fromImage(Picture_));
    imageFoto->update();
    // After position 14 the cycle wraps back to 1, so p+2 never exceeds 16.
    ColourPosition_ = ColourPosition_ >= 14 ? 1 : ColourPosition_ + 1;
    TickCount_ = 0;
}

// Bold and underline change the text width, so adjustSize refits the label; the pointing-hand
// cursor marks it as clickable.
void TFormAbout::LinkEnter(T_Label* link) {
    QFont f = link->font();
    f.setBold(true);
    f.setUnderline(true);
    link->setFont(f);
    QPalette pal = link->palette();
    pal.setColor(QPalette::WindowText, Red);
    link->setPalette(pal);
    link->setCursor(Qt::PointingHandCursor);
    link->adjustSize();
}

// The cursor is unset so the label returns to its parent's cursor.
void TFormAbout::LinkLeave(T_Label* link) {
    QFont f = link->font();
    f.setBold(true);
    f.setUnderline(false);
    link->setFont(f);
    QPalette pal = link->palette();
    pal.setColor(QPalette::WindowText, Blue);
    link->setPalette(pal);
    link->unsetCursor();
    link->adjustSize();
}

// The mail link opens the support address with a mailto scheme, matching the tooltip set in
// Prepare.
void TFormAbout::labEMailClick() {
    if (OpenUrl) OpenUrl(QUrl(QStringLiteral("mailto:") + Endpoints_.SupportAddress));
}

void TFormAbout::labHTTPClick() {
    if (OpenUrl) OpenUrl(QUrl(Endpoints_.SitePage));
}

// A null background leaves the painter unused, so the dialog's default background shows instead.
void TFormAbout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (Background_.isNull()) return;
    TileImage(p, rect(), Background_);
}

}  // namespace brikolo
