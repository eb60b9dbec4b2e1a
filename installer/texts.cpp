#include "installer/texts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include "installer/setupstate.h"
#include "platform/folders.h"
#include "platform/inifile.h"

QString ShownProductName(const SetupState& state) {
    return state.NativeLanguage ? state.ProductNativeName : state.ProductForeignName;
}

namespace {
QString ProfilePath(const QString& file) {
    if (file.contains(QChar('/'))) return file;
    return platform::WindowsFolder() + QChar('/') + file;
}
}  // namespace

QString ReadIniString(const QString& file, const QString& section, const QString& key) {
    return platform::ReadProfileString(ProfilePath(file), section, key);
}

QString ReadIniText(const QString& file, const QString& section, const QString& key,
                    const QString& current) {
    return platform::ReadProfileString(ProfilePath(file), section, key, current);
}

bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value) {
    return platform::WriteProfileString(ProfilePath(file), section, key, value);
}

QString ReplaceMarker(const QString& text, const QString& marker, const QString& value) {
    if (marker.isEmpty()) return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(marker, from);
        if (at < 0) break;
        out += text.mid(from, at - from) + value;
        from = at + marker.size();
    }
    return out + text.mid(from);
}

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
    caption_ = text;
    Refresh();
}

void TLabel::SetElideWidth(int width) {
    elideWidth_ = width;
    Refresh();
}

int TLabel::TextWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

void TLabel::Refresh() {
    QString shown = caption_;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar('\r'), QChar('\n'));
    if (elideWidth_ > 0 && !shown.contains(QChar('\n')))
        shown = QFontMetrics(font()).elidedText(shown, Qt::ElideMiddle, elideWidth_);
    setText(shown);
    const QFontMetrics fm(font());
    const QStringList lines = shown.split(QChar('\n'));
    int w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    resize(std::max(w, 1), fm.height() * static_cast<int>(lines.size()));
}

void WrapLabel(TLabel* label, int limit) {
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
    constexpr int kDialogBorders = 6;  // 3 pixels each side
    return window->width() + kDialogBorders - label->x() - 20;
}

QPixmap MainIcon() {
    static const QPixmap icon(QStringLiteral(":/installer/icon.png"));
    return icon;
}

void PaintIcon(QWidget*, QPainter& painter, int x) {
    painter.drawPixmap(x, 10, MainIcon());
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
    if (!platform::ParseProfileInt(text, &raw)) raw = static_cast<int>(0xFF00000Fu);
    const quint32 v = static_cast<quint32>(raw);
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
