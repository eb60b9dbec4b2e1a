#pragma once
// INI files with the semantics of the Windows profile functions: section and
// key names ignore letter case, the first matching section and key win, a
// missing key reads as the given default, values are trimmed. Reads UTF-8 and
// Windows-1251; writes atomically and keeps the file's own encoding and line
// ends when it can, switching to UTF-8 rather than losing a character.
#include <QString>
#include <QStringList>

namespace platform {

class TIniFile {
  public:
    enum class Encoding { Utf8, Windows1251, Windows1252 };

    // Loads the file when it exists; a missing file is an empty one. Bytes
    // that are not UTF-8 are read in the fallback code page.
    explicit TIniFile(QString path, Encoding fallback = Encoding::Windows1251);

    const QString& Path() const { return Path_; }
    // False when the file exists but could not be read.
    bool ReadOk() const { return ReadOk_; }

    QString Value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    // Whole numbers as the profile readers take them: decimal, "$1F" or "0x1F"
    // hexadecimal, an optional sign; anything else (or out of range) gives
    // the default. Booleans are numbers, non-zero is true.
    int IntValue(const QString& section, const QString& key, int defaultValue) const;
    bool BoolValue(const QString& section, const QString& key, bool defaultValue) const;
    bool Contains(const QString& section, const QString& key) const;
    bool ContainsSection(const QString& section) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    // False when the value cannot be stored so that it reads back the same
    // (a line break or NUL in it, or an unusable section or key name).
    [[nodiscard]] bool SetValue(const QString& section, const QString& key, const QString& value);
    [[nodiscard]] bool SetInt(const QString& section, const QString& key, int value);
    [[nodiscard]] bool SetBool(const QString& section, const QString& key,
                               bool value);  // "1" or "0"
    void RemoveKey(const QString& section, const QString& key);
    void RemoveSection(const QString& section);

    // Writes the whole file through a temporary file and a rename; never over a
    // file that exists but could not be read.
    [[nodiscard]] bool Save();
    // The same, with the system's reason for a failure in `error` (ELOOP: a
    // link stands at the file's name).
    [[nodiscard]] bool Save(int& error);

    Encoding FileEncoding() const { return Encoding_; }
    void SetFileEncoding(Encoding e) { Encoding_ = e; }
    QString LineEnd() const { return LineEnd_; }
    void SetLineEnd(const QString& eol) { LineEnd_ = eol; }

    // Decodes file bytes: UTF-8 (a BOM is dropped) when well-formed, else
    // Windows-1251.
    static QString Decode(const QByteArray& bytes, Encoding* detected = nullptr,
                          Encoding fallback = Encoding::Windows1251);

  private:
    struct Line {
        enum LineKind { Other, Section, Pair } Kind = Other;
        QString Text;   // the line as it stands in the file
        QString Name;   // section name or key, trimmed
        QString Value;  // for pairs: the value as read
    };
    int FindSection(const QString& section) const;  // index of the header line, -1
    int SectionEnd(int header) const;               // index after the section's last line
    int FindKey(int header, const QString& key) const;
    static Line Parse(const QString& text);
    static QString Unquote(const QString& trimmed);
    static bool NeedsQuotes(const QString& value);

    QString Path_;
    QList<Line> Lines_;
    Encoding Encoding_ = Encoding::Utf8;
    QString LineEnd_ = QStringLiteral("\n");
    bool ReadOk_ = true;
};

// Parses a whole number the way IntValue does; false when it is not one.
bool ParseProfileInt(const QString& text, int* value);

// One-call helpers in the manner of the profile functions: open, read or write
// one value, close.
QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue = QString());
[[nodiscard]] bool WriteProfileString(const QString& file, const QString& section,
                                      const QString& key, const QString& value);

}  // namespace platform
