#pragma once
// INI files with the semantics of the Windows profile functions: section and
// key names ignore letter case, the first matching section and key win, a
// missing key reads as the given default, values are trimmed. Reads UTF-8 and
// Windows-1251; writes atomically and keeps the file's own encoding and line
// ends when it can, switching to UTF-8 rather than losing a character.
#include <QString>
#include <QStringList>

namespace platform {

class IniFile {
  public:
    enum class Encoding { Utf8, Windows1251, Windows1252 };

    // Loads the file when it exists; a missing file is an empty one. Bytes
    // that are not UTF-8 are read in the fallback code page.
    explicit IniFile(QString path, Encoding fallback = Encoding::Windows1251);

    const QString& path() const { return path_; }
    // False when the file exists but could not be read.
    bool readOk() const { return readOk_; }

    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    // Whole numbers as the profile readers take them: decimal, "$1F" or "0x1F"
    // hexadecimal, an optional sign; anything else (or out of range) gives
    // the default. Booleans are numbers, non-zero is true.
    int intValue(const QString& section, const QString& key, int defaultValue) const;
    bool boolValue(const QString& section, const QString& key, bool defaultValue) const;
    bool contains(const QString& section, const QString& key) const;
    bool containsSection(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // False when the value cannot be stored so that it reads back the same
    // (a line break or NUL in it, or an unusable section or key name).
    [[nodiscard]] bool setValue(const QString& section, const QString& key, const QString& value);
    [[nodiscard]] bool setInt(const QString& section, const QString& key, int value);
    [[nodiscard]] bool setBool(const QString& section, const QString& key,
                               bool value);  // "1" or "0"
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    // Writes the whole file through a temporary file and a rename; never over a
    // file that exists but could not be read.
    [[nodiscard]] bool save();
    // The same, with the system's reason for a failure in `error` (ELOOP: a
    // link stands at the file's name).
    [[nodiscard]] bool save(int& error);

    Encoding encoding() const { return encoding_; }
    void setEncoding(Encoding e) { encoding_ = e; }
    QString lineEnd() const { return lineEnd_; }
    void setLineEnd(const QString& eol) { lineEnd_ = eol; }

    // Decodes file bytes: UTF-8 (a BOM is dropped) when well-formed, else
    // Windows-1251.
    static QString decode(const QByteArray& bytes, Encoding* detected = nullptr,
                          Encoding fallback = Encoding::Windows1251);

  private:
    struct Line {
        enum Kind { Other, Section, Pair } kind = Other;
        QString text;   // the line as it stands in the file
        QString name;   // section name or key, trimmed
        QString value;  // for pairs: the value as read
    };
    int findSection(const QString& section) const;  // index of the header line, -1
    int sectionEnd(int header) const;               // index after the section's last line
    int findKey(int header, const QString& key) const;
    static Line parse(const QString& text);
    static QString unquote(const QString& trimmed);
    static bool needsQuotes(const QString& value);

    QString path_;
    QList<Line> lines_;
    Encoding encoding_ = Encoding::Utf8;
    QString lineEnd_ = QStringLiteral("\n");
    bool readOk_ = true;
};

// Parses a whole number the way intValue does; false when it is not one.
bool ParseProfileInt(const QString& text, int* value);

// One-call helpers in the manner of the profile functions: open, read or write
// one value, close.
QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue = QString());
[[nodiscard]] bool WriteProfileString(const QString& file, const QString& section,
                                      const QString& key, const QString& value);

}  // namespace platform
