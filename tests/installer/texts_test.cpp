/*
 * Tests the installer's text helpers and the language files shipped with it. The helpers covered
 * are marker substitution, wrapping of label captions into '\r'-separated lines within a width
 * limit, INI reads and writes with defaults and a Russian or built-in fallback, and colour
 * options. The wrapping tests build a real QWidget in the form font, so their results follow that
 * font's metrics. The language-file tests read LANGUAGE_DIR and pin the exact keys, section order,
 * line endings, encodings and wording, so any edit to those files must be mirrored here.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include "installer/texts.h"
#include "installer/widgets.h"
#include "platform/codepage.h"
#include "platform/inifile.h"
#include "tests/installer/fixture.h"

using namespace brikolo::installer;

// Every marker is replaced in one pass: "XXXLXXXL" with "ab" gives "abab", text without the marker
// comes back as is, and an empty value removes each marker.
TEST(ReplaceMarker, ReplacesEveryOccurrence) {
    struct Case {
        QString text, value, expected;
    } cases[] = {
        {"Welcome the XXXL Setup program. This program will install XXXL on your computer.",
         "Brikolo",
         "Welcome the Brikolo Setup program. This program will install Brikolo on your computer."},
        {"no marker", "Brikolo", "no marker"},
        {"XXXLXXXL", "ab", "abab"},
        {"XXXL", "XXXL!", "XXXL!"},  // scanning goes on behind the inserted value
        {"XXXL", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceMarker(c.text, ProductMarker, c.value), c.expected);
}

// Splitting the wrapped caption at '\r' and joining with single spaces must give back the original
// text, so every break stands in place of exactly one space.
TEST(WrapLabel, BreaksAtSpacesWithinTheLimit) {
    QWidget window;
    window.setFont(FormFont());
    TLabel label(&window, 10, 10);
    const QString text = QStringLiteral(
        "It is strongly recommended that you exit all Windows programs before running this Setup "
        "program.");
    // The sentence must not fit within this limit, as the check for more than one line below
    // requires.
    const int limit = 200;
    label.SetCaption(text);
    WrapLabel(&label, limit);
    const QStringList lines = label.Caption().split(QChar('\r'));
    EXPECT_GT(lines.size(), 1);
    for (const QString& l : lines) EXPECT_LE(label.TextWidth(l), limit) << l.toStdString();
    EXPECT_EQ(lines.join(QChar(' ')), text);
    // each line is as full as it can be: the next word would not have fitted
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_GT(label.TextWidth(lines[i] + QChar(' ') + lines[i + 1].section(QChar(' '), 0, 0)),
                  limit);
    // The label is resized to one font line height per wrapped line; three lines make it three
    // line heights tall.
    EXPECT_EQ(label.height(), label.fontMetrics().height() * lines.size());
}

TEST(WrapLabel, EdgeCases) {
    QWidget window;
    window.setFont(FormFont());
    TLabel label(&window);
    struct Case {
        const char* name;
        QString text;
        int limit;
        QString expected;
    } cases[] = {
        {"single long word is not broken", QStringLiteral("Supercalifragilisticexpialidocious"), 20,
         QStringLiteral("Supercalifragilisticexpialidocious")},
        {"double space is kept", QStringLiteral("click  <Browse...>"), 1000,
         QStringLiteral("click  <Browse...>")},
        {"empty text", QString(), 100, QString()},
        {"long word after a short one", QStringLiteral("a Supercalifragilistic"), 30,
         QStringLiteral("a\rSupercalifragilistic")},
    };
    // An unbreakable word wider than the limit stays whole, a text that fits keeps its double
    // space because no break is made, and an empty caption stays empty. In "a
    // Supercalifragilistic" at 30, the long word moves to its own line rather than being split.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label.SetCaption(c.text);
        WrapLabel(&label, c.limit);
        EXPECT_EQ(label.Caption(), c.expected);
    }
    // This rewrap checks the label's size, not its caption: the width follows the wrapped text
    // rather than the limit.
    label.SetCaption(QStringLiteral("Supercalifragilisticexpialidocious"));
    WrapLabel(&label, 20);
    EXPECT_GT(label.width(), 20);  // may be wider than the limit
}

TEST(WrapLabel, LimitCountsTheDialogBorder) {
    QWidget window;
    window.setFixedSize(481, 304);
    TLabel label(&window, 192, 16);
    // The limit is the window width plus 6, less the label's 192 and 20: 481 + 6 - 192 - 20 = 275.
    EXPECT_EQ(WrapLimit(&window, &label), 481 + 6 - 192 - 20);
}

TEST(IniText, MissingKeysKeepTheCurrentText) {
    QTemporaryDir dir;
    WriteAll(dir.filePath("l.ini"), Cp1251(QStringLiteral("[Buttons]\r\nOk=Ок\r\nEmpty=\r\n")));
    const QString file = dir.filePath("l.ini");
    // Section and key names match regardless of case, so "buttons" and "OK" find the Ok key of
    // [Buttons], read from a Windows-1251 file.
    EXPECT_EQ(ReadIniText(file, "buttons", "OK", "was"), QStringLiteral("Ок"));
    EXPECT_EQ(ReadIniText(file, "Buttons", "Cancel", "was"), QStringLiteral("was"));
    // A key present with an empty value yields the empty text, not the default; only a missing key
    // keeps the text passed in.
    EXPECT_EQ(ReadIniText(file, "Buttons", "Empty", "was"), QString());
    // ReadIniString takes no default and gives an empty string for a missing key.
    EXPECT_EQ(ReadIniString(file, "Buttons", "Cancel"), QString());
    ASSERT_TRUE(WriteIniString(file, "Buttons", "Cancel", QStringLiteral("Отмена")));
    EXPECT_EQ(ReadIniString(file, "Buttons", "Cancel"), QStringLiteral("Отмена"));
    // Writing a Cyrillic value into the file leaves its encoding as Windows-1251.
    EXPECT_EQ(platform::TIniFile(file).FileEncoding(), platform::TIniFile::Encoding::Windows1251);
}

TEST(IniText, BareNamesLiveInTheWindowsFolder) {
    TestEnvironment env;
    // A name without a folder resolves to the environment's Windows folder, both when written and
    // when read back; the read also ignores the case of section and key.
    ASSERT_TRUE(WriteIniString("cubes.ini", "Registration", "UserName", "Ann"));
    EXPECT_EQ(platform::TIniFile(env.Windows() + "/cubes.ini").Value("Registration", "UserName"),
              "Ann");
    EXPECT_EQ(ReadIniString("cubes.ini", "registration", "username"), "Ann");
}

TEST(IniText, NewTextsFallBackToTheRussianBuiltInOnes) {
    QTemporaryDir dir;
    // A language file of an older package: it knows none of the new keys.
    WriteAll(dir.filePath("old.ini"), "[Message]\r\nSetup=Installed.\r\n");
    // The Russian text whatever the locale, as the installer's own texts are
    // built in; the locale's text where that was asked for.
    EXPECT_EQ(LanguageText(dir.filePath("old.ini"), "Message", "KeptFiles", TBuiltInText::KeptFiles,
                           TFallback::Russian),
              "Файлы, которые не устанавливались программой установки, оставлены в папке ###:");
    // Without TFallback::Russian, the result equals BuiltInText for the same id with "###" passed
    // in.
    EXPECT_EQ(
        LanguageText(dir.filePath("old.ini"), "Message", "KeptFiles", TBuiltInText::KeptFiles),
        BuiltInText(TBuiltInText::KeptFiles, "###"));
    // A key the file does have wins over either fallback, even though the id names a different
    // text.
    EXPECT_EQ(LanguageText(dir.filePath("old.ini"), "Message", "Setup", TBuiltInText::KeptFiles,
                           TFallback::Russian),
              "Installed.");
}

TEST(OptionColour, PlainAndSystemColours) {
    // The number is read with its low byte as red: 16104645 is 0xF5BCC5, giving red C5, green BC
    // and blue F5, just as 255 gives pure red. A "$" prefix reads the rest as hex, so $00FF00 is
    // green.
    EXPECT_EQ(ColourFromOption("16104645"), QColor(0xC5, 0xBC, 0xF5));
    EXPECT_EQ(ColourFromOption("255"), QColor(255, 0, 0));
    EXPECT_EQ(ColourFromOption("$00FF00"), QColor(0, 255, 0));
    // A value with the top byte set gives the same colour as text that cannot be parsed at all.
    EXPECT_EQ(ColourFromOption(QString::number(0xFF00000Fu)), ColourFromOption("nonsense"));
    // -16777201 as a 32-bit value is the bit pattern of 0xFF00000F (4278190095 - 4294967296), so
    // both spellings give one colour.
    EXPECT_EQ(ColourFromOption("-16777201"), ColourFromOption(QString::number(0xFF00000Fu)));
}

namespace {

// Reads one value from a shipped language file; the "<missing>" default makes an absent key
// visible in the failure instead of an empty string.
QString Lang(const char* file, const char* section, const char* key) {
    return platform::TIniFile(QStringLiteral(LANGUAGE_DIR "/") + file)
        .Value(section, key, "<missing>");
}

}  // namespace

TEST(LanguageFiles, EncodingLineEndsAndKeys) {
    const char* files[] = {"russian.ini", "ukrainian.ini", "english.ini"};
    QStringList firstKeys;
    for (const char* f : files) {
        SCOPED_TRACE(f);
        const QByteArray bytes = ReadAll(QStringLiteral(LANGUAGE_DIR "/") + f);
        ASSERT_FALSE(bytes.isEmpty());
        // Each file must end with CRLF, and every LF must belong to a CRLF, so no line ends with a
        // bare LF.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        const platform::TIniFile ini(QStringLiteral(LANGUAGE_DIR "/") + f);
        QStringList keys;
        for (const QString& s : ini.Sections())
            for (const QString& k : ini.Keys(s)) keys.append(s + "/" + k);
        // The keys of the Parts, the ends of an installation and a removal
        // that did not complete, the refused group, the folder that holds
        // files and the files a removal kept.
        EXPECT_EQ(keys.size(), 54);
        // The first file's keys become the reference, so the others must have the same keys in the
        // same order, not merely 54 of them.
        if (firstKeys.isEmpty()) firstKeys = keys;
        EXPECT_EQ(keys, firstKeys);
        EXPECT_EQ(ini.Sections(), (QStringList{"Main", "Buttons", "Caption", "Message", "Error"}));
    }
    // Only the Russian and Ukrainian files must be detected as Windows-1251; the English file's
    // encoding is not checked.
    EXPECT_EQ(platform::TIniFile(QStringLiteral(LANGUAGE_DIR "/russian.ini")).FileEncoding(),
              platform::TIniFile::Encoding::Windows1251);
    EXPECT_EQ(platform::TIniFile(QStringLiteral(LANGUAGE_DIR "/ukrainian.ini")).FileEncoding(),
              platform::TIniFile::Encoding::Windows1251);
}

// Each expectation is the exact text in the file, spacing and punctuation included, so changing a
// shipped text means changing it here too. The Ukrainian BeforeStart text gives U+0456, the
// Cyrillic letter that looks like Latin i, by code point inside "Windows", so the check tells the
// two letters apart.
TEST(LanguageFiles, TextsAsShipped) {
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        QString text;
    } cases[] = {
        {"english.ini", "Main", "Name", "English"},
        {"russian.ini", "Main", "Name", "Русский"},
        {"ukrainian.ini", "Main", "Name", "Українська"},
        {"english.ini", "Main", "NativeLanguage", "0"},
        {"russian.ini", "Main", "NativeLanguage", "1"},
        {"ukrainian.ini", "Main", "NativeLanguage", "0"},
        {"russian.ini", "Main", "Version", "1"},
        {"english.ini", "Buttons", "Next", "Next >"},
        {"english.ini", "Buttons", "Prev", "< Back"},
        {"russian.ini", "Buttons", "Cancel", "Отмена"},
        {"ukrainian.ini", "Buttons", "No", "Ні"},
        {"english.ini", "Message", "ForChangeFolder",
         "To install to a different folder, click  <Browse...> and select another folder."},
        {"ukrainian.ini", "Message", "BeforeStart",
         QStringLiteral(
             "Перед запуском програми установки настійно рекомендується завершити всі програми W") +
             QChar(0x0456) + "ndows."},
        {"english.ini", "Message", "Welcome",
         "Welcome the XXXL Setup program. This program will install XXXL on your computer."},
        {"russian.ini", "Caption", "SetupBreak", "Установка преостановлена"},
        {"ukrainian.ini", "Message", "EnterYourData",
         "Введіть Ваше ім`я і назву Вашої організації."},
        {"ukrainian.ini", "Message", "ForBreakSetup",
         "Для припинення установки програми XXXL і виходу з програми установки , натисніть кнопку "
         "<Скасувати>."},
        {"russian.ini", "Message", "SelectGroup",
         "Выберите из существующих или введите новое имя програмной группы. Программа установки "
         "поместит в эту "
         "группу все пиктограммы, необходимые для работы с программой."},
        {"english.ini", "Message", "ForUninstall",
         "For removing the program press key <Uninstall>. For leaving from program press key "
         "<Cancel>"},
        {"russian.ini", "Error", "Error", "Ошибка:"},
        {"ukrainian.ini", "Caption", "Setup", "Установка програми XXXL"},
        {"english.ini", "Message", "SetupIncomplete",
         "Installing the program XXXL did not complete. Not installed:"},
        {"russian.ini", "Message", "UninstallIncomplete",
         "Удаление программы XXXL не завершено. Не удалено:"},
        {"ukrainian.ini", "Message", "SetupIncomplete",
         "Установка програми XXXL не завершена. Не встановлено:"},
        {"russian.ini", "Message", "KeptFiles",
         "Файлы, которые не устанавливались программой установки, оставлены в папке ###:"},
        {"english.ini", "Message", "FolderNotEmpty",
         "The folder ### is not empty. Files of the same names will be replaced; everything else "
         "stays there, also after the program is removed. Install into this folder?"},
        {"ukrainian.ini", "Message", "BadGroup",
         "Ім`я програмної групи не може бути порожнім, \".\" або \"..\" і не може містити \"/\", "
         "\"\\\" або переведення рядка."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lang(c.file, c.section, c.key), c.text) << c.file << " " << c.key;
}
