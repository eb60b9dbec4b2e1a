/*
 * Builds and runs a modal message box. Prepare first wraps the text to the bevel's width in two
 * offset labels, then places an optional reminder check box below it, then lays out buttons chosen
 * by flag bits, and finally fixes the window size. Run then centres the window, runs it and
 * deletes the buttons. Result_ is set by a button, by Escape or by closing, and it is what Run
 * returns. ShowMessageBox and AskWithReminder pair the two calls. Painting tiles the background,
 * lays a faint gradient over the bevel and draws the standard icon for the kind.
 */
#include "shell/formmsgbox.h"
#include "presentation/pixelbuffer.h"
#include "resources/gameresources.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace brikolo {

namespace {

// The buttons are centred over this fixed width.
constexpr int ClientWidth = 419;
constexpr int ButtonWidth = 75, ButtonHeight = 25, ButtonGap = 20;

// Both labels show this font, and LayOutText measures with it, so a wrapped line fits as measured.
QFont MessageFont() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSize(10);
    f.setBold(true);
    return f;
}

// Width of a text as a label sizes itself: its widest line.
int TextWidth(const QFontMetrics& m, const QString& text) {
    // For example, "ab\rcdef" measures as the width of "cdef".
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\r')))
        w = std::max(w, m.horizontalAdvance(line));
    return w;
}

}  // namespace

// Greedy wrapping: measure holds the line being built, and each word joins it while left plus its
// width stays strictly below right. Otherwise the word starts a new line, so a word that is too
// wide sits alone. With left 64 and right 412, each line must stay under 348 pixels. Runs of
// spaces collapse to one.
QString WrapMessageText(const QString& text, const QFontMetrics& metrics, int left, int right) {
    QString measure, out;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        measure = measure.isEmpty() ? word : measure + QLatin1Char(' ') + word;
        if (left + TextWidth(metrics, measure) < right) {
            out = out.isEmpty() ? word : out + QLatin1Char(' ') + word;
        } else {
            out += QLatin1Char('\r') + word;
            measure = word;
        }
    }
    return out;
}

// Shades the image bilinearly. Each row first finds its left and right colours down the two sides,
// then runs across between them. Alpha is dropped and results are truncated. For example, with a
// left of 255 and a right of 128 across a width of 404, column 201 gets 191.
void FourCornerGradient(QImage& image, QRgb topLeft, QRgb topRight, QRgb bottomLeft,
                        QRgb bottomRight) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return;
    // 16.16 fixed point per channel, as the colours run down the two sides.
    auto channel = [](QRgb c, int shift) { return static_cast<qint64>((c >> shift) & 0xFF) << 16; };
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        int left[3], right[3];
        for (int c = 0; c < 3; ++c) {
            // Shifts of 16, 8 and 0 select red, green and blue.
            const int shift = 16 - 8 * c;
            const qint64 tl = channel(topLeft, shift), bl = channel(bottomLeft, shift);
            const qint64 tr = channel(topRight, shift), br = channel(bottomRight, shift);
            // Dividing by max(1, h - 1) reaches the bottom colour exactly at the last row, and a
            // one-row image divides by 1.
            left[c] = static_cast<int>((tl + (bl - tl) * y / std::max(1, h - 1)) >> 16);
            right[c] = static_cast<int>((tr + (br - tr) * y / std::max(1, h - 1)) >> 16);
        }
        for (int x = 0; x < w; ++x) {
            int v[3];
            for (int c = 0; c < 3; ++c) {
                const qint64 a = static_cast<qint64>(left[c]) << 16,
                             b = static_cast<qint64>(right[c]) << 16;
                v[c] = static_cast<int>((a + (b - a) * x / std::max(1, w - 1)) >> 16);
            }
            line[x] = qRgb(v[0], v[1], v[2]);
        }
    }
}

// Label1 is placed one pixel right of and below Label2 and made first, so Label2 stacks above it.
// The image and the text of the check box share the same hover and click handlers.
TFormMsgBox::TFormMsgBox(const QImage& background, QWidget* parent)
    : TFadingDialog(parent), Background_(background) {
    setObjectName(QStringLiteral("FormMsgBox"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 404, 48);
    Label1 = new QLabel(this);
    Label1->setFont(MessageFont());
    Label1->setStyleSheet(QStringLiteral("color: silver"));
    Label1->move(64, 16);
    Label2 = new QLabel(this);
    Label2->setFont(MessageFont());
    Label2->setStyleSheet(QStringLiteral("color: navy"));
    Label2->move(63, 15);
    _imageCheckBox = new T_Image(this);
    _imageCheckBox->resize(13, 13);
    _labelCheckBox = new T_Label(QStringLiteral("Больше не напоминать"), this);
    QFont bold = font();
    bold.setBold(true);
    _labelCheckBox->setFont(bold);
    _labelCheckBox->setStyleSheet(QStringLiteral("color: red"));
    for (T_Label* c : {static_cast<T_Label*>(_imageCheckBox), _labelCheckBox}) {
        c->OnMouseEnter = [this] { ShowCheckPicture(true); };
        c->OnMouseLeave = [this] { ShowCheckPicture(false); };
        c->OnClick = [this] {
            Checked_ = !Checked_;
            ShowCheckPicture(true);
        };
    }
}

// Captions are stored, not applied, and only buttons made by the next MakeButtons use them.
// KindCaptions follows the order of TMsgKind's first four values.
void TFormMsgBox::ApplyLanguage(const platform::TIniFile& language) {
    const QString buttons = QStringLiteral("Buttons");
    for (auto [caption, key] : {std::pair{&OkCaption, "OK"}, std::pair{&CancelCaption, "Cancel"},
                                std::pair{&HelpCaption, "Help"}, std::pair{&YesCaption, "Yes"},
                                std::pair{&NoCaption, "No"}})
        *caption = language.Value(buttons, QLatin1String(key), *caption);
    _labelCheckBox->setText(language.Value(
        QStringLiteral("MsgForm"), QStringLiteral("AnymoreRemind"), _labelCheckBox->text()));
    _labelCheckBox->adjustSize();
    // Captions by kind: information, error, question, warning.
    const char* kinds[4] = {"Info", "Error", "Quest", "Warning"};
    for (int i = 0; i < 4; ++i)
        KindCaptions[i] =
            language.Value(QStringLiteral("Messages"), QLatin1String(kinds[i]), KindCaptions[i]);
}

// Keeps the current hover state while changing the picture.
void TFormMsgBox::SetChecked(bool checked) {
    Checked_ = checked;
    ShowCheckPicture(MouseOver_);
}

void TFormMsgBox::ShowCheckPicture(bool mouseOver) {
    MouseOver_ = mouseOver;
    // One of four pictures, chosen by the checked state and the hover state.
    const char* name = Checked_ ? (mouseOver ? "CB_ON_MON" : "CB_ON_MOFF")
                                : (mouseOver ? "CB_OFF_MON" : "CB_OFF_MOFF");
    _imageCheckBox->setPixmap(
        GamePixmap(QString::fromLatin1(name), _imageCheckBox->devicePixelRatioF()));
}

void TFormMsgBox::ClearButtons() {
    for (QPushButton* b : Buttons_) delete b;
    Buttons_.clear();
}

// The text layout gives the bottom of the check box row, and the buttons go 5 pixels below it. For
// example, a one-line text with a check label at most 13 pixels high ends the row at 74, so the
// buttons sit at 79 and the height is 119.
void TFormMsgBox::Prepare(TMsgKind kind, const QString& text, std::uint8_t buttons,
                          bool withCheckBox, bool checked) {
    Kind_ = kind;
    const int rowBottom = LayOutText(text, withCheckBox, checked);
    // An unknown kind keeps the caption of the message before.
    const int k = static_cast<int>(kind);
    if (k >= 0 && k < 4) setWindowTitle(KindCaptions[k]);
    MakeButtons(buttons, rowBottom + 5);
    // Without buttons the box ends below the check box row.
    const int height = Buttons_.empty() ? rowBottom + 15 : rowBottom + 5 + ButtonHeight + 15;
    setFixedSize(ClientWidth, height);
    // The first button made gets the focus.
    if (!Buttons_.empty()) Buttons_.front()->setFocus();
}

// Text wraps between Label1's left edge, 64, and the bevel's right edge, 412. QLabel needs '\n',
// so the '\r' breaks are replaced.
int TFormMsgBox::LayOutText(const QString& text, bool withCheckBox, bool checked) {
    // The silver copy is the shadow; the navy one is always there.
    Label1->setVisible(DefaultMsgShadow);
    const QFontMetrics metrics(MessageFont());
    QString shown = WrapMessageText(text, metrics, Label1->x(), Bevel1->x() + Bevel1->width());
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QLabel* label : {Label1, Label2}) {
        label->setText(shown);
        label->adjustSize();
        // A bold letter's ink can reach a pixel past its advance.
        int ink = label->width();
        for (const QString& line : shown.split(QLatin1Char('\n')))
            ink = std::max(ink, label->fontMetrics().tightBoundingRect(line).right() + 1);
        label->resize(ink, label->height());
    }
    // The bevel starts at 8 and the label at 16, so its bottom stays 8 pixels below the text and
    // never shrinks under 48.
    Bevel1->resize(Bevel1->width(), std::max(48, Label1->y() + Label1->height()));
    // The check box row keeps its place when hidden, so every box of the
    // same text has the same height.
    const int rowTop = Bevel1->y() + Bevel1->height() + 5;
    _imageCheckBox->move(8, rowTop);
    _labelCheckBox->adjustSize();
    // Centres the text on the 13-pixel picture: a 17-pixel label moves up by 2.
    _labelCheckBox->move(24, rowTop - (_labelCheckBox->height() - 13) / 2);
    // A box without the check box always ends unchecked.
    Checked_ = withCheckBox && checked;
    _imageCheckBox->setVisible(withCheckBox);
    _labelCheckBox->setVisible(withCheckBox);
    ShowCheckPicture(false);
    return rowTop + std::max(13, _labelCheckBox->height());
}

// OK and Yes may be defaults, and No and Cancel may answer Escape. For example, Yes, No and Cancel
// make Yes the default and let Escape return mrNo. Every click accepts the dialog with its own
// result.
void TFormMsgBox::MakeButtons(std::uint8_t buttons, int top) {
    ClearButtons();
    CancelResult_ = -1;
    // OK, Yes, No, Cancel, Help: the order the buttons stand in, whatever
    // the order of their flags.
    struct TButton {
        std::uint8_t Flag;
        const QString* Caption;
        int Result;
        bool Default, Cancel;
    } table[] = {{mbOK, &OkCaption, mrOk, true, false},
                 {mbYes, &YesCaption, mrYes, true, false},
                 {mbNo, &NoCaption, mrNo, false, true},
                 {mbCancel, &CancelCaption, mrCancel, false, true},
                 {mbHelp, &HelpCaption, mrHelp, false, false}};
    bool haveDefault = false;
    for (const TButton& b : table) {
        if (!(buttons & b.Flag)) continue;
        auto* button = new QPushButton(*b.Caption, this);
        button->resize(ButtonWidth, ButtonHeight);
        button->setAutoDefault(false);
        // The first default and the first cancel button of a set win.
        button->setDefault(b.Default && !haveDefault);
        haveDefault = haveDefault || b.Default;
        if (b.Cancel && CancelResult_ < 0) CancelResult_ = b.Result;
        const int result = b.Result;
        connect(button, &QPushButton::clicked, this, [this, result] {
            Result_ = result;
            done(QDialog::Accepted);
        });
        Buttons_.push_back(button);
    }
    const int count = static_cast<int>(Buttons_.size());
    // For three buttons: 3 * 75 + 2 * 20 = 265, so left = 77 and the buttons stand at 77, 172 and
    // 267. No buttons gives a total of 0 and places nothing.
    const int total = count * ButtonWidth + ButtonGap * std::max(0, count - 1);
    // Centred over the window's width, rounded toward zero.
    int left = (ClientWidth - total) / 2;
    for (QPushButton* b : Buttons_) {
        b->move(left, top);
        b->show();
        left += ButtonWidth + ButtonGap;
    }
}

int TFormMsgBox::Run() {
    // One beep for every known kind: the desktop has no sound of its own per kind.
    if (SoundOn && static_cast<int>(Kind_) < 4) QApplication::beep();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    // Stays mrCancel unless a button, Escape or a close replaces it.
    Result_ = mrCancel;
    exec();
    // Buttons live for one run only, and the next Prepare makes them again.
    ClearButtons();
    return Result_;
}

int TFormMsgBox::ShowMessageBox(TMsgKind kind, const QString& text, std::uint8_t buttons) {
    Prepare(kind, text, buttons, false, false);
    return Run();
}

int TFormMsgBox::AskWithReminder(TMsgKind kind, const QString& text, std::uint8_t buttons,
                                 bool& reminder) {
    // The reminder's state goes in as the box's initial state, and the final state comes back out
    // even when the box was cancelled.
    Prepare(kind, text, buttons, true, reminder);
    const int result = Run();
    reminder = Checked_;
    return result;
}

void TFormMsgBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Without a cancel-type button, Escape is swallowed and the box stays open.
        if (CancelResult_ >= 0) {
            Result_ = CancelResult_;
            done(QDialog::Rejected);
        }
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // Clicking the default button sets Result_ through its own handler.
        for (QPushButton* b : Buttons_)
            if (b->isDefault()) {
                b->click();
                return;
            }
    }
    QDialog::keyPressEvent(e);
}

void TFormMsgBox::reject() {
    // The title-bar close button.
    Result_ = mrCancel;
    QDialog::reject();
}

void TFormMsgBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!Background_.isNull()) {
        TileImage(p, rect(), Background_);
    }
    // Rebuilt at the bevel's current size on every paint, so a taller bevel is covered too.
    QImage gradient(Bevel1->size(), QImage::Format_RGB32);
    FourCornerGradient(gradient, qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(255, 255, 255),
                       qRgb(255, 255, 255));
    // The gradient blends at about 29 percent over the tiled background.
    p.setOpacity(75.0 / 255.0);
    p.drawImage(Bevel1->pos(), gradient);
    p.setOpacity(1.0);
    const QStyle::StandardPixmap icons[4] = {
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxCritical,
        QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning};
    // Clamping picks the first icon for a negative kind and the warning icon for anything past the
    // fourth.
    const int k = std::clamp(static_cast<int>(Kind_), 0, 3);
    p.drawPixmap(16, 16, style()->standardIcon(icons[k]).pixmap(32, 32));
}

}  // namespace brikolo
