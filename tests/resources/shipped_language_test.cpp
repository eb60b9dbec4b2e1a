// The shipped language files, read the way the game reads them.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>

#include "shell/language.h"

namespace {

// BRIKOLO_SOURCE_DIR is joined to the literal at compile time, so the tests read the language
// files in the source tree.
QString SourceFile(const char* name) {
    return QStringLiteral(BRIKOLO_SOURCE_DIR "/resources/Language/") + QLatin1String(name);
}

// One shipped file, the name it gives under Main/Language, and the language flags expected from
// it.
struct TShipped {
    const char* File;
    const char* DisplayName;
    bool Cyrillic;
    bool English;
    bool Ukrainian;
    bool Russian;
};

const TShipped kShipped[] = {
    {"russian.lng", "Русский", true, false, false, true},
    {"ukrainian.lng", "Українська", true, false, true, false},
    {"english.lng", "English", false, true, false, false},
    {"francaise.lng", "Français", false, false, false, false},
};

// Each TEST_P below runs once for each kShipped entry.
class ShippedLanguage : public ::testing::TestWithParam<TShipped> {};

// Opens the file with the game's reader, then rereads the raw bytes to learn whether any byte lies
// outside ASCII.
TEST_P(ShippedLanguage, ReadsInItsOwnCodePageWithoutLoss) {
    const TShipped& s = GetParam();
    const platform::TIniFile ini = brikolo::OpenLanguageFile(SourceFile(s.File));
    ASSERT_TRUE(ini.ReadOk());
    QFile raw(SourceFile(s.File));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        // Code-page bytes that happened to form UTF-8 would be read wrongly.
        EXPECT_NE(ini.FileEncoding(), platform::TIniFile::Encoding::Utf8);
    }
    EXPECT_EQ(ini.Value(QStringLiteral("Main"), QStringLiteral("Language")),
              QString::fromUtf8(s.DisplayName));
    // Every value of every section is counted, and none may hold the U+FFFD replacement character,
    // which marks bytes that failed to decode, or a line break.
    int values = 0;
    for (const QString& section : ini.Sections())
        for (const QString& key : ini.Keys(section)) {
            ++values;
            const QString v = ini.Value(section, key);
            EXPECT_FALSE(v.contains(QChar(0xFFFD))) << qPrintable(section + "/" + key);
            EXPECT_FALSE(v.contains(QChar('\r')) || v.contains(QChar('\n')))
                << qPrintable(section + "/" + key);
        }
    EXPECT_GE(values, 180);  // the whole file was read
}

TEST_P(ShippedLanguage, SetsTheLanguageFlagsAndEndpoints) {
    const TShipped& s = GetParam();
    const brikolo::TLanguageFlags f =
        brikolo::ReadLanguageFlags(brikolo::OpenLanguageFile(SourceFile(s.File)));
    EXPECT_EQ(f.CyrillicAlphabet, s.Cyrillic);
    // Latin is expected to be exactly the opposite of Cyrillic.
    EXPECT_EQ(f.LatinAlphabet, !s.Cyrillic);
    EXPECT_EQ(f.EnglishLanguage, s.English);
    EXPECT_EQ(f.UkrainianLanguage, s.Ukrainian);
    EXPECT_EQ(f.RussianLanguage, s.Russian);
    const brikolo::TEndpoints e = brikolo::EndpointsFor(f);
    // Only the Ukrainian file leads to a site page ending in cubes/ukr/, while every file gives a
    // results info address ending in the same file name.
    EXPECT_EQ(e.SitePage.endsWith(QStringLiteral("cubes/ukr/")), s.Ukrainian);
    EXPECT_EQ(e.ResultsInfoUrl.endsWith(QStringLiteral("/vovuvizev.edi")), true);
}

// The stored filters join a description and a pattern with |, as the Russian case below shows;
// DialogFilter's result must end in " (*.sav)" and hold no |.
TEST_P(ShippedLanguage, FiltersBecomeDialogFilters) {
    const platform::TIniFile ini = brikolo::OpenLanguageFile(SourceFile(GetParam().File));
    for (const char* key : {"OpenGameFilter", "SaveGameFilter"}) {
        const QString filter =
            brikolo::DialogFilter(ini.Value(QStringLiteral("Dialogs"), QLatin1String(key)));
        EXPECT_TRUE(filter.endsWith(QStringLiteral(" (*.sav)"))) << qPrintable(filter);
        EXPECT_FALSE(filter.contains(QChar('|'))) << qPrintable(filter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShippedLanguage, ::testing::ValuesIn(kShipped), [](const auto& test) {
        // Names each instance by the file name up to its first dot, russian for russian.lng, since
        // a Google Test parameter name may not contain a dot.
        return QString::fromLatin1(test.param.File).section(QChar('.'), 0, 0).toStdString();
    });

// Letters outside ASCII, blanks inside values and the no-break spaces of the
// French punctuation survive the reading.
TEST(ShippedLanguageTexts, KeepTheirLettersAndBlanks) {
    struct TCase {
        const char* File;
        const char* Section;
        const char* Key;
        const char* Text;
    };
    // The empty Scores text, read with a default of ?, shows that a key present with an empty
    // value reads as empty rather than as the default.
    const TCase cases[] = {
        {"russian.lng", "Messages", "GamePause", "П А У З А   И Г Р Ы"},
        {"russian.lng", "Messages", "Scores", ""},
        {"russian.lng", "Dialogs", "OpenGameFilter", "Файлы с игрой|*.sav"},
        {"ukrainian.lng", "Buttons", "Cancel", "Скасувати"},
        {"ukrainian.lng", "NewPlayerForm", "Caption", "Введіть ім'я гравця"},
        {"english.lng", "Messages", "UseMixFunction",
         "Using this function will take ### points off your score. Do you want to use it?"},
        {"francaise.lng", "Menu", "Glory", "Palmarès"},
        {"francaise.lng", "Messages", "FinishCurrentPlay", "Terminer la partie en cours\u00a0?"},
        {"francaise.lng", "Vavev", "PlayingCubes", "Dés"},
    };
    for (const TCase& c : cases) {
        const platform::TIniFile ini = brikolo::OpenLanguageFile(SourceFile(c.File));
        EXPECT_EQ(ini.Value(QLatin1String(c.Section), QLatin1String(c.Key), QStringLiteral("?")),
                  QString::fromUtf8(c.Text))
            << c.File << " " << c.Section << "/" << c.Key;
    }
}

}  // namespace
