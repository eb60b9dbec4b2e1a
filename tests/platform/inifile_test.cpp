/*
 * Tests the INI-file reader and writer and the Windows-1251 helpers on files in a per-test
 * temporary folder. The fixture writes raw bytes, a TIniFile is built on that path, and saved
 * files are read back and compared byte for byte. Lookups are checked for letter case, first-match
 * rules, trimming and quote removal. Edits must keep comments, blank lines, line ends and the code
 * page, switching to UTF-8 only when a value cannot be encoded. Setters refuse names and values
 * that would not read back, and a file that could not be read is never overwritten.
 */
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/codepage.h"
#include "platform/inifile.h"

using platform::TIniFile;

namespace {

class IniTest : public ::testing::Test {
  protected:
    // Joins the name onto the fixture's temporary folder; the default "test.ini" is the file most
    // tests use.
    QString path(const char* name = "test.ini") const {
        return dir.filePath(QString::fromUtf8(name));
    }
    // ASSERT_TRUE inside a void helper returns only from the helper, so a failed open records a
    // failure while the test itself goes on.
    void write(const QByteArray& bytes, const char* name = "test.ini") const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // empty content.
    QByteArray read(const char* name = "test.ini") const {
        QFile f(path(name));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    QTemporaryDir dir;
};

// Uses EXPECT because the function returns a value; a failed encode leaves out untouched, as
// CodePage checks below, so the result is then empty.
QByteArray Cp1251(const QString& text) {
    QByteArray out;
    EXPECT_TRUE(platform::EncodeCp1251(text, out));
    return out;
}

}  // namespace

// Each single byte must decode to exactly one character and encode back to the same byte, except
// 0x98, which decodes to U+FFFD and refuses to encode.
TEST(CodePage, EveryDefinedByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, static_cast<char>(b));
        const QString text = platform::DecodeCp1251(one);
        ASSERT_EQ(text.size(), 1);
        QByteArray back;
        if (b == 0x98) {
            EXPECT_EQ(text[0].unicode(), 0xFFFD);
            EXPECT_FALSE(platform::EncodeCp1251(text, back));
        } else {
            ASSERT_TRUE(platform::EncodeCp1251(text, back)) << b;
            EXPECT_EQ(back, one);
        }
    }
    EXPECT_EQ(platform::DecodeCp1251(QByteArray("\xC0\xFF\xB3\xB8", 4)), QStringLiteral("Аяіё"));
    // A failed encode must leave the output as it was ("keep"), neither cleared nor partly filled.
    QByteArray untouched("keep");
    EXPECT_FALSE(platform::EncodeCp1251(QStringLiteral("日本"), untouched));
    EXPECT_EQ(untouched, QByteArray("keep"));
}

TEST_F(IniTest, ProfileLookupRules) {
    // The file has a key before any section, a comment line, a key repeated in other letter case,
    // a section repeated as [MAIN], and CRLF line ends.
    write(
        "top=ignored\r\n"
        "[Main]\r\n"
        "; a comment=no\r\n"
        "  Name  =   spaced value   \r\n"
        "name=second\r\n"
        "Quoted=\"  in quotes \"\r\n"
        "Empty=\r\n"
        "[MAIN]\r\n"
        "Other=from the second section\r\n"
        "[Next]\r\n"
        "Key=next\r\n");
    const TIniFile ini(path());
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        {"main", "NAME", QStringLiteral("spaced value")},    // letter case ignored, trimmed
        {"Main", "name", QStringLiteral("spaced value")},    // first key wins
        {"Main", "Quoted", QStringLiteral("  in quotes ")},  // one pair of quotes dropped
        {"Main", "Empty", QString()},
        {"Main", "Other", QStringLiteral("default")},  // only the first section counts
        {"Main", "; a comment", QStringLiteral("default")},
        {"Main", "top", QStringLiteral("default")},
        {"next", "key", QStringLiteral("next")},
        {"Missing", "Key", QStringLiteral("default")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.Value(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                            QStringLiteral("default")),
                  c.expected)
            << c.section << "/" << c.key;
    // Contains is true for a key whose value is empty and ignores letter case; "Other" is absent
    // because it lives only in the repeated [MAIN].
    EXPECT_TRUE(ini.Contains(QStringLiteral("MAIN"), QStringLiteral("empty")));
    EXPECT_FALSE(ini.Contains(QStringLiteral("Main"), QStringLiteral("Other")));
    // Sections lists each name once, in file order and in the spelling of its first header
    // ("Main", not "MAIN"); Keys likewise lists "Name" once, dropping the later "name".
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("Main"), QStringLiteral("Next")}));
    EXPECT_EQ(
        ini.Keys(QStringLiteral("main")),
        (QStringList{QStringLiteral("Name"), QStringLiteral("Quoted"), QStringLiteral("Empty")}));
}

// Writes the same text as Windows-1251 bytes, as UTF-8 with a byte order mark, and as plain UTF-8;
// all three must read alike, so the encoding is told from the bytes alone.
TEST_F(IniTest, ReadsWindows1251AndUtf8) {
    write(Cp1251(QStringLiteral("[Main]\r\nName=Українська\r\n")), "cp.ini");
    write(QByteArray("\xEF\xBB\xBF") + QStringLiteral("[Main]\nName=Українська\n").toUtf8(),
          "bom.ini");
    write(QStringLiteral("[Main]\nName=Українська\n").toUtf8(), "utf8.ini");
    for (const char* name : {"cp.ini", "bom.ini", "utf8.ini"})
        EXPECT_EQ(TIniFile(path(name)).Value(QStringLiteral("Main"), QStringLiteral("Name")),
                  QStringLiteral("Українська"))
            << name;
    EXPECT_EQ(TIniFile(path("cp.ini")).FileEncoding(), TIniFile::Encoding::Windows1251);
    EXPECT_EQ(TIniFile(path("utf8.ini")).FileEncoding(), TIniFile::Encoding::Utf8);
}

// Changes an existing value through differently cased names, adds a key at the end of [Options]
// before the blank line that precedes [Other], and appends a new section after a blank line. The
// expected bytes are still Windows-1251 with CRLF.
TEST_F(IniTest, EditsKeepTheFileAndItsCodePage) {
    write(Cp1251(QStringLiteral(
        "; keep me\r\n[Options]\r\nProductName=Кубики\r\nOld=1\r\n\r\n[Other]\r\nA=b\r\n")));
    TIniFile ini(path());
    ASSERT_TRUE(
        ini.SetValue(QStringLiteral("options"), QStringLiteral("OLD"), QStringLiteral("2")));
    ASSERT_TRUE(ini.SetValue(QStringLiteral("Options"), QStringLiteral("InitDir"),
                             QStringLiteral("Папка")));
    ASSERT_TRUE(ini.SetValue(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v")));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(read(), Cp1251(QStringLiteral(
                          "; keep me\r\n[Options]\r\nProductName=Кубики\r\nOld=2\r\n"
                          "InitDir=Папка\r\n\r\n[Other]\r\nA=b\r\n\r\n[New]\r\nKey=v\r\n")));
    // Only test.ini is left in the folder, so saving leaves no temporary or backup file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("test.ini")});
}

TEST_F(IniTest, NeverLosesACharacter) {
    write(Cp1251(QStringLiteral("[Player]\r\nName=Иван\r\n")));
    TIniFile ini(path());
    const QString foreign = QStringLiteral("Zoë 日本 €");
    ASSERT_TRUE(ini.SetValue(QStringLiteral("Player"), QStringLiteral("City"), foreign));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ini.FileEncoding(), TIniFile::Encoding::Utf8);  // the code page could not hold it
    // Reading the saved file again shows the older Cyrillic value survived the switch of encoding.
    const TIniFile back(path());
    EXPECT_EQ(back.Value(QStringLiteral("Player"), QStringLiteral("City")), foreign);
    EXPECT_EQ(back.Value(QStringLiteral("Player"), QStringLiteral("Name")), QStringLiteral("Иван"));
}

// Each value is one the reader would otherwise trim, unquote or split: outer spaces, quotes, a
// lone quote, separators and brackets, empty, a tab. Whatever is stored must read back as the same
// string.
TEST_F(IniTest, AwkwardValuesReadBackExactly) {
    const QString values[] = {QStringLiteral("  leading and trailing  "),
                              QStringLiteral("\"quoted\""),
                              QStringLiteral("\""),
                              QStringLiteral("a=b;c [d]"),
                              QString(),
                              QStringLiteral("\t")};
    TIniFile ini(path());
    int i = 0;
    for (const QString& v : values)
        ASSERT_TRUE(ini.SetValue(QStringLiteral("S"), QStringLiteral("K%1").arg(i++), v));
    ASSERT_TRUE(ini.Save());
    const TIniFile back(path());
    i = 0;
    for (const QString& v : values)
        EXPECT_EQ(back.Value(QStringLiteral("S"), QStringLiteral("K%1").arg(i++)), v);
}

// A line break in a value, '=' in a key, an empty key or ']' in a section name cannot survive the
// line format, so SetValue returns false and the old value stays.
TEST_F(IniTest, RefusesWhatCannotBeStored) {
    write("[S]\nK=old\n");
    TIniFile ini(path());
    EXPECT_FALSE(
        ini.SetValue(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("two\nlines")));
    EXPECT_FALSE(
        ini.SetValue(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("cr\rhere")));
    EXPECT_FALSE(ini.SetValue(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("v")));
    EXPECT_FALSE(ini.SetValue(QStringLiteral("S"), QString(), QStringLiteral("v")));
    EXPECT_FALSE(ini.SetValue(QStringLiteral("S]"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(ini.Value(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("old"));
    // The line end is taken from the file that was read, LF here.
    EXPECT_EQ(ini.LineEnd(), QStringLiteral("\n"));
}

// Removal matches section and key names ignoring letter case; removing the last section drops its
// header and all its keys.
TEST_F(IniTest, RemovesKeysAndSections) {
    write("[A]\nx=1\ny=2\n[B]\nz=3\n");
    TIniFile ini(path());
    ini.RemoveKey(QStringLiteral("a"), QStringLiteral("X"));
    ini.RemoveSection(QStringLiteral("b"));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(read(), QByteArray("[A]\ny=2\n"));
}

// A missing file yields the default; WriteProfileString creates the missing "sub" folder along
// with the file.
TEST_F(IniTest, OneCallHelpers) {
    EXPECT_EQ(platform::ReadProfileString(path("none.ini"), QStringLiteral("S"),
                                          QStringLiteral("K"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    ASSERT_TRUE(platform::WriteProfileString(path("sub/new.ini"), QStringLiteral("S"),
                                             QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(
        platform::ReadProfileString(path("sub/new.ini"), QStringLiteral("s"), QStringLiteral("k")),
        QStringLiteral("v"));
}

// Decimal, a leading sign, '$' or "0x" hex and outer spaces are accepted; hex beyond the int range
// keeps its bits as a negative int, while decimal overflow, trailing letters and empty give the
// default -1.
TEST_F(IniTest, NumbersAndFlags) {
    write(
        "[N]\nDec=42\nNeg=-7\nHex=$1F\nHex0x=0x10\nSys=$FF00000F\nBig=99999999999\nBad=12abc\n"
        "Empty=\nSpaced=  5  \nPlus=+3\nTrue=1\nFalse=0\nWord=yes\n");
    const TIniFile ini(path());
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"Dec", 42},
                 {"Neg", -7},
                 {"Hex", 31},
                 {"Hex0x", 16},
                 {"Sys", static_cast<int>(0xFF00000Fu)},
                 {"Big", -1},
                 {"Bad", -1},
                 {"Empty", -1},
                 {"Spaced", 5},
                 {"Plus", 3},
                 {"Missing", -1}};
    for (const Case& c : cases) EXPECT_EQ(ini.IntValue("N", c.key, -1), c.expected) << c.key;
    // 1 reads true and 0 false, and a missing key gives the default.
    EXPECT_TRUE(ini.BoolValue("N", "True", false));
    EXPECT_FALSE(ini.BoolValue("N", "False", true));
    EXPECT_TRUE(ini.BoolValue("N", "Word", true));  // not a number: the default
    EXPECT_FALSE(ini.BoolValue("N", "Missing", false));

    // Saving a path with no file behind it creates it with LF line ends, and SetBool stores true
    // as 1.
    TIniFile out(path("out.ini"));
    ASSERT_TRUE(out.SetInt("S", "I", -123));
    ASSERT_TRUE(out.SetBool("S", "B", true));
    ASSERT_TRUE(out.Save());
    EXPECT_EQ(read("out.ini"), QByteArray("[S]\nI=-123\nB=1\n"));
}

// The file is made write-only for its owner so reading fails, while the folder stays writable;
// edits still succeed in memory, but Save must refuse, and the last check compares the untouched
// bytes.
TEST_F(IniTest, AFileThatCouldNotBeReadIsNeverReplaced) {
    write("[Keep]\nAll=of it\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner |
                                                      QFileDevice::ExeOther));
    // Root reads every file: the file is read as another user, and written as root.
    const bool root = geteuid() == 0;
    // Only the file-system ids change, and only while the file is read; the calls return the
    // previous ids, which are set back so the later Save runs as root.
    const int fsgid = root ? setfsgid(65534) : 0;
    const int fsuid = root ? setfsuid(65534) : 0;
    TIniFile ini(path());
    if (root) {
        setfsuid(static_cast<uid_t>(fsuid));
        setfsgid(static_cast<gid_t>(fsgid));
    }
    EXPECT_FALSE(ini.ReadOk());
    EXPECT_TRUE(ini.SetValue(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v")));
    EXPECT_FALSE(ini.Save());
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(read(), QByteArray("[Keep]\nAll=of it\n"));
}
