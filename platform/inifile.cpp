#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>

#include "platform/codepage.h"
#include "platform/savefile.h"

namespace platform {

IniFile::IniFile(QString path, Encoding fallback) : path_(std::move(path)) {
    QFile f(path_);
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) {
        readOk_ = false;
        return;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        readOk_ = false;
        return;
    }
    const QString text = decode(bytes, &encoding_, fallback);
    lineEnd_ =
        text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QChar('\r'), QChar('\n'));
    QStringList raw = normal.split(QChar('\n'));
    if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast();
    for (const QString& l : raw) lines_.append(parse(l));
}

QString IniFile::decode(const QByteArray& bytes, Encoding* detected, Encoding fallback) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    if (IsValidUtf8(body)) {
        if (detected) *detected = Encoding::Utf8;
        return QString::fromUtf8(body);
    }
    if (fallback == Encoding::Windows1252) {
        if (detected) *detected = Encoding::Windows1252;
        return DecodeCp1252(body);
    }
    if (detected) *detected = Encoding::Windows1251;
    return DecodeCp1251(body);
}

QString IniFile::unquote(const QString& trimmed) {
    if (trimmed.size() >= 2 && trimmed.front() == QChar('"') && trimmed.back() == QChar('"'))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

bool IniFile::needsQuotes(const QString& value) {
    if (value != value.trimmed()) return true;
    return value.size() >= 2 && value.front() == QChar('"') && value.back() == QChar('"');
}

IniFile::Line IniFile::parse(const QString& text) {
    Line line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.startsWith(QChar('['))) {
        const int close = t.indexOf(QChar(']'));
        line.kind = Line::Section;
        line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    if (t.startsWith(QChar(';'))) return line;
    const int eq = text.indexOf(QChar('='));
    if (eq < 0) return line;
    line.kind = Line::Pair;
    line.name = text.left(eq).trimmed();
    line.value = unquote(text.mid(eq + 1).trimmed());
    return line;
}

int IniFile::findSection(const QString& section) const {
    const QString want = section.trimmed();
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section &&
            lines_[i].name.compare(want, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(int header) const {
    int i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Section) ++i;
    return i;
}

int IniFile::findKey(int header, const QString& key) const {
    if (header < 0) return -1;
    const QString want = key.trimmed();
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (lines_[i].kind == Line::Pair && lines_[i].name.compare(want, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString IniFile::value(const QString& section, const QString& key,
                       const QString& defaultValue) const {
    const int i = findKey(findSection(section), key);
    return i < 0 ? defaultValue : lines_[i].value;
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
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFull && magnitude > 0x7FFFFFFFull)
        v = static_cast<qlonglong>(
            static_cast<qint32>(static_cast<quint32>(magnitude)));  // $FF00000F
    if (negative) v = -v;
    if (magnitude > 0xFFFFFFFFull || v < INT_MIN || v > INT_MAX) return false;
    *value = static_cast<int>(v);
    return true;
}

int IniFile::intValue(const QString& section, const QString& key, int defaultValue) const {
    int v = 0;
    return ParseProfileInt(value(section, key), &v) ? v : defaultValue;
}

bool IniFile::boolValue(const QString& section, const QString& key, bool defaultValue) const {
    return intValue(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::setInt(const QString& section, const QString& key, int value) {
    return setValue(section, key, QString::number(value));
}

bool IniFile::setBool(const QString& section, const QString& key, bool value) {
    return setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::contains(const QString& section, const QString& key) const {
    return findKey(findSection(section), key) >= 0;
}

bool IniFile::containsSection(const QString& section) const {
    return findSection(section) >= 0;
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const Line& l : lines_)
        if (l.kind == Line::Section && findSection(l.name) == static_cast<int>(&l - lines_.data()))
            out.append(l.name);
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    const int header = findSection(section);
    if (header < 0) return out;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (lines_[i].kind == Line::Pair && findKey(header, lines_[i].name) == i)
            out.append(lines_[i].name);
    return out;
}

namespace {
bool HasBreak(const QString& s) {
    return s.contains(QChar('\n')) || s.contains(QChar('\r')) || s.contains(QChar(u'\0'));
}
}  // namespace

bool IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    if (sec.isEmpty() || HasBreak(sec) || sec.contains(QChar(']'))) return false;
    if (k.isEmpty() || HasBreak(k) || k.contains(QChar('=')) || k.startsWith(QChar('[')) ||
        k.startsWith(QChar(';')))
        return false;
    if (HasBreak(value)) return false;

    Line pair;
    pair.kind = Line::Pair;
    pair.value = value;
    const QString stored = needsQuotes(value) ? QChar('"') + value + QChar('"') : value;

    int header = findSection(sec);
    if (header < 0) {
        if (!lines_.isEmpty() && !lines_.last().text.trimmed().isEmpty()) lines_.append(Line{});
        Line head;
        head.kind = Line::Section;
        head.name = sec;
        head.text = QChar('[') + sec + QChar(']');
        lines_.append(head);
        header = lines_.size() - 1;
    }
    const int existing = findKey(header, k);
    if (existing >= 0) {
        pair.name = lines_[existing].name;
        pair.text = pair.name + QChar('=') + stored;
        lines_[existing] = pair;
        return true;
    }
    pair.name = k;
    pair.text = k + QChar('=') + stored;
    int at = sectionEnd(header);
    while (at - 1 > header && lines_[at - 1].text.trimmed().isEmpty()) --at;
    lines_.insert(at, pair);
    return true;
}

void IniFile::removeKey(const QString& section, const QString& key) {
    const int i = findKey(findSection(section), key);
    if (i >= 0) lines_.removeAt(i);
}

void IniFile::removeSection(const QString& section) {
    int header = findSection(section);
    if (header < 0) return;
    const int end = sectionEnd(header);
    // The blank line that setValue put in front of a new last section goes
    // with it, so that adding and removing a section leaves the file as it was.
    if (end == lines_.size() && header > 0 && lines_[header - 1].kind == Line::Other &&
        lines_[header - 1].text.trimmed().isEmpty())
        --header;
    lines_.remove(header, end - header);
}

bool IniFile::save() {
    int error = 0;
    return save(error);
}

bool IniFile::save(int& error) {
    // Only the lines that could be read would be written back.
    error = EIO;
    if (!readOk_) return false;
    QString text;
    for (const Line& l : lines_) text += l.text + lineEnd_;
    QByteArray bytes;
    if ((encoding_ == Encoding::Windows1251 && EncodeCp1251(text, bytes)) ||
        (encoding_ == Encoding::Windows1252 && EncodeCp1252(text, bytes))) {
        // kept in the file's own code page
    } else {
        bytes = text.toUtf8();
        encoding_ = Encoding::Utf8;
    }
    const QFileInfo info(path_);
    QDir().mkpath(info.absolutePath());
    return WriteWholeFile(path_, bytes, error);
}

QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue) {
    return IniFile(file).value(section, key, defaultValue);
}

bool WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value) {
    IniFile ini(file);
    if (!ini.readOk()) return false;
    return ini.setValue(section, key, value) && ini.save();
}

}  // namespace platform
