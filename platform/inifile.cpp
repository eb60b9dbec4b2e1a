/*
 * Keeps an INI file as a list of parsed lines, each holding its original text, so a save writes
 * back untouched lines, comments and blanks exactly as read. Lookups walk from the first header
 * whose name matches without regard to letter case up to the next header; edits replace, insert or
 * remove whole lines; Save joins the texts with the file's line end and encodes them again.
 */
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>

#include "platform/codepage.h"
#include "platform/savefile.h"

namespace platform {

TIniFile::TIniFile(QString path, Encoding fallback) : Path_(std::move(path)) {
    QFile f(Path_);
    // A missing file is an empty one that still counts as read, so Save can create it.
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) {
        ReadOk_ = false;
        return;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        ReadOk_ = false;
        return;
    }
    const QString text = Decode(bytes, &Encoding_, fallback);
    // One CRLF anywhere makes CRLF the line end of the whole save; lone CRs are then read as line
    // breaks too.
    LineEnd_ =
        text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QChar('\r'), QChar('\n'));
    QStringList raw = normal.split(QChar('\n'));
    // A final line end splits off an empty last piece; dropping it keeps Save, which ends every
    // line, from adding a blank line each time.
    if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast();
    for (const QString& l : raw) Lines_.append(Parse(l));
}

QString TIniFile::Decode(const QByteArray& bytes, Encoding* detected, Encoding fallback) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    if (IsValidUtf8(body)) {
        if (detected) *detected = Encoding::Utf8;
        return QString::fromUtf8(body);
    }
    // Any fallback other than Windows-1252, Utf8 included, reads the bytes as Windows-1251.
    if (fallback == Encoding::Windows1252) {
        if (detected) *detected = Encoding::Windows1252;
        return DecodeCp1252(body);
    }
    if (detected) *detected = Encoding::Windows1251;
    return DecodeCp1251(body);
}

QString TIniFile::Unquote(const QString& trimmed) {
    // Only a pair of double quotes around the whole value is taken off; a lone quote stays.
    if (trimmed.size() >= 2 && trimmed.front() == QChar('"') && trimmed.back() == QChar('"'))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

bool TIniFile::NeedsQuotes(const QString& value) {
    // Quoting is needed when reading back would change the value: surrounding blanks would be
    // trimmed, and a value already wrapped in quotes would lose them, so "x" with its quotes is
    // stored as ""x"".
    if (value != value.trimmed()) return true;
    return value.size() >= 2 && value.front() == QChar('"') && value.back() == QChar('"');
}

TIniFile::Line TIniFile::Parse(const QString& text) {
    Line line;
    line.Text = text;
    const QString t = text.trimmed();
    if (t.startsWith(QChar('['))) {
        const qsizetype close = t.indexOf(QChar(']'));
        line.Kind = Line::Section;
        // The name runs to the first ']'; without one it takes the rest of the line. A line
        // starting with '[' is a header even when it holds '='.
        line.Name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    if (t.startsWith(QChar(';'))) return line;
    // The key ends at the first '=', so a value may contain '=' but a key cannot.
    const qsizetype eq = text.indexOf(QChar('='));
    if (eq < 0) return line;
    line.Kind = Line::Pair;
    line.Name = text.left(eq).trimmed();
    line.Value = Unquote(text.mid(eq + 1).trimmed());
    return line;
}

int TIniFile::FindSection(const QString& section) const {
    const QString want = section.trimmed();
    for (int i = 0; i < Lines_.size(); ++i)
        if (Lines_[i].Kind == Line::Section &&
            Lines_[i].Name.compare(want, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TIniFile::SectionEnd(int header) const {
    int i = header + 1;
    while (i < Lines_.size() && Lines_[i].Kind != Line::Section) ++i;
    return i;
}

int TIniFile::FindKey(int header, const QString& key) const {
    if (header < 0) return -1;
    const QString want = key.trimmed();
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (Lines_[i].Kind == Line::Pair && Lines_[i].Name.compare(want, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TIniFile::Value(const QString& section, const QString& key,
                        const QString& defaultValue) const {
    const int i = FindKey(FindSection(section), key);
    return i < 0 ? defaultValue : Lines_[i].Value;
}

bool ParseProfileInt(const QString& text, int* value) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QChar('-')) || t.startsWith(QChar('+'))) {
        negative = t.front() == QChar('-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QChar('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!(c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c))))
            return false;
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok) return false;
    qlonglong v = static_cast<qlonglong>(magnitude);
    // An unsigned hex value in the upper half of 32 bits wraps to a negative int: $FF00000F gives
    // -16777201. With a minus sign no wrap happens, so -0x80000000 gives INT_MIN but -$FFFFFFFF is
    // refused.
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFull && magnitude > 0x7FFFFFFFull)
        v = static_cast<qlonglong>(
            static_cast<qint32>(static_cast<quint32>(magnitude)));  // $FF00000F
    if (negative) v = -v;
    // Decimal 3000000000 is refused here, as is any magnitude past 32 bits.
    if (magnitude > 0xFFFFFFFFull || v < INT_MIN || v > INT_MAX) return false;
    *value = static_cast<int>(v);
    return true;
}

int TIniFile::IntValue(const QString& section, const QString& key, int defaultValue) const {
    int v = 0;
    // A missing key reads as an empty string, which does not parse, so the default comes back; so
    // does text such as "yes".
    return ParseProfileInt(Value(section, key), &v) ? v : defaultValue;
}

bool TIniFile::BoolValue(const QString& section, const QString& key, bool defaultValue) const {
    return IntValue(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::SetInt(const QString& section, const QString& key, int value) {
    return SetValue(section, key, QString::number(value));
}

bool TIniFile::SetBool(const QString& section, const QString& key, bool value) {
    return SetValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::Contains(const QString& section, const QString& key) const {
    return FindKey(FindSection(section), key) >= 0;
}

bool TIniFile::ContainsSection(const QString& section) const {
    return FindSection(section) >= 0;
}

QStringList TIniFile::Sections() const {
    QStringList out;
    for (const Line& l : Lines_)
        if (l.Kind == Line::Section && FindSection(l.Name) == static_cast<int>(&l - Lines_.data()))
            out.append(l.Name);
    return out;
}

QStringList TIniFile::Keys(const QString& section) const {
    QStringList out;
    const int header = FindSection(section);
    if (header < 0) return out;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (Lines_[i].Kind == Line::Pair && FindKey(header, Lines_[i].Name) == i)
            out.append(Lines_[i].Name);
    return out;
}

namespace {
bool HasBreak(const QString& s) {
    return s.contains(QChar('\n')) || s.contains(QChar('\r')) || s.contains(QChar(u'\0'));
}
}  // namespace

bool TIniFile::SetValue(const QString& section, const QString& key, const QString& value) {
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    // Each refused name could not be read back: ']' would end a section name early, '=' would
    // split a key, and a key starting with '[' or ';' would read as a header or a comment.
    if (sec.isEmpty() || HasBreak(sec) || sec.contains(QChar(']'))) return false;
    if (k.isEmpty() || HasBreak(k) || k.contains(QChar('=')) || k.startsWith(QChar('[')) ||
        k.startsWith(QChar(';')))
        return false;
    if (HasBreak(value)) return false;

    Line pair;
    pair.Kind = Line::Pair;
    pair.Value = value;
    const QString stored = NeedsQuotes(value) ? QChar('"') + value + QChar('"') : value;

    int header = FindSection(sec);
    if (header < 0) {
        // A new section goes at the end, after one blank line unless the file is empty or already
        // ends with a blank line.
        if (!Lines_.isEmpty() && !Lines_.last().Text.trimmed().isEmpty()) Lines_.append(Line{});
        Line head;
        head.Kind = Line::Section;
        head.Name = sec;
        head.Text = QChar('[') + sec + QChar(']');
        Lines_.append(head);
        // Lines are counted in int throughout: files of over 2 GiB are out of reach.
        header = static_cast<int>(Lines_.size() - 1);
    }
    const int existing = FindKey(header, k);
    if (existing >= 0) {
        // The key keeps the letter case it had in the file; the whole line is rewritten, so its
        // old spacing is lost.
        pair.Name = Lines_[existing].Name;
        pair.Text = pair.Name + QChar('=') + stored;
        Lines_[existing] = pair;
        return true;
    }
    pair.Name = k;
    pair.Text = k + QChar('=') + stored;
    int at = SectionEnd(header);
    while (at - 1 > header && Lines_[at - 1].Text.trimmed().isEmpty()) --at;
    Lines_.insert(at, pair);
    return true;
}

void TIniFile::RemoveKey(const QString& section, const QString& key) {
    const int i = FindKey(FindSection(section), key);
    // Only the first matching line goes; a later duplicate of the key then becomes the one read.
    if (i >= 0) Lines_.removeAt(i);
}

void TIniFile::RemoveSection(const QString& section) {
    int header = FindSection(section);
    if (header < 0) return;
    const int end = SectionEnd(header);
    // The blank line that SetValue put in front of a new last section goes
    // with it, so that adding and removing a section leaves the file as it was.
    if (end == Lines_.size() && header > 0 && Lines_[header - 1].Kind == Line::Other &&
        Lines_[header - 1].Text.trimmed().isEmpty())
        --header;
    Lines_.remove(header, end - header);
}

bool TIniFile::Save() {
    int error = 0;
    return Save(error);
}

bool TIniFile::Save(int& error) {
    // Only the lines that could be read would be written back.
    error = EIO;
    if (!ReadOk_) return false;
    QString text;
    for (const Line& l : Lines_) text += l.Text + LineEnd_;
    QByteArray bytes;
    if ((Encoding_ == Encoding::Windows1251 && EncodeCp1251(text, bytes)) ||
        (Encoding_ == Encoding::Windows1252 && EncodeCp1252(text, bytes))) {
        // kept in the file's own code page
    } else {
        // Reached when the code page cannot hold some character, or the file is UTF-8; the
        // encoding switches so later saves stay UTF-8.
        bytes = text.toUtf8();
        Encoding_ = Encoding::Utf8;
    }
    const QFileInfo info(Path_);
    QDir().mkpath(info.absolutePath());
    return WriteWholeFile(Path_, bytes, error);
}

QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue) {
    return TIniFile(file).Value(section, key, defaultValue);
}

bool WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value) {
    TIniFile ini(file);
    if (!ini.ReadOk()) return false;
    return ini.SetValue(section, key, value) && ini.Save();
}

}  // namespace platform
