// Where the game keeps its data and finds its texts, for each way it can be
// installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/gamefolders.h"

namespace brikolo {
namespace {

// Bit flags for where a text folder is created; Both is Beside | Shared, so the make lambda tests
// each bit on its own and can create the folder in both places.
enum TTexts { None = 0, Beside = 1, Shared = 2, Both = 3 };

// One install scenario: the facts handed to ChooseGameFolders and the three folders it must answer
// with. Expected paths begin with "bin/" or "shared/", or else lie directly under the scratch
// folder, and the expected lambda turns each into an absolute path.
struct TFolderCase {
    const char* Name;
    // Writable becomes ProgramDirWritable; Moved decides whether MovedDir is set to the scratch
    // "moved" folder or left empty.
    bool Writable;
    bool Moved;
    TTexts Language;  // where language folders exist
    TTexts Help;
    // Expected, relative to the scratch folder.
    const char* Data;
    const char* LanguageDir;
    const char* HelpDir;
};

// "bin" is the program's folder, "shared" the prefix's shared data, "xdg" the
// user's data folder, "moved" the folder named by the environment.
const TFolderCase Cases[] = {
    {"BuildTree", true, false, Both, Both, "bin/", "bin/Language/", "bin/Help/"},
    {"SetupInstallation", true, false, Beside, Beside, "bin/", "bin/Language/", "bin/Help/"},
    {"WritablePrefix", true, false, Shared, Shared, "bin/", "shared/Language/", "shared/Help/"},
    {"SystemInstall", false, false, Shared, Shared, "xdg/brikolo/", "shared/Language/",
     "shared/Help/"},
    {"ReadOnlyCopyWithTexts", false, false, Both, Beside, "xdg/brikolo/", "bin/Language/",
     "bin/Help/"},
    {"HelpOnlyShared", false, false, Beside, Shared, "xdg/brikolo/", "bin/Language/",
     "shared/Help/"},
    {"NoTextsAnywhere", false, false, None, None, "xdg/brikolo/", "bin/Language/", "bin/Help/"},
    {"MovedWins", false, true, Both, Both, "moved/", "moved/Language/", "moved/Help/"},
    {"MovedWinsOverWritable", true, true, Shared, Shared, "moved/", "moved/Language/",
     "moved/Help/"},
};

class GameFoldersTable : public ::testing::TestWithParam<TFolderCase> {};

TEST_P(GameFoldersTable, DataBesideTheProgramOnlyWhereItMayWrite) {
    const TFolderCase& c = GetParam();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString root = scratch.path() + QLatin1Char('/');
    const QString bin = root + QStringLiteral("prefix/bin");
    // The shared folder comes from the program folder and is only checked to lie under the prefix,
    // so expected "shared/" paths are built from this result rather than from a fixed layout.
    const QString shared = SharedDataFolder(bin);
    ASSERT_TRUE(shared.startsWith(root + QStringLiteral("prefix/"))) << shared.toStdString();
    ASSERT_TRUE(QDir().mkpath(bin));
    // ASSERT_TRUE inside this lambda returns only from the lambda, so a failed mkpath is recorded
    // but the test body goes on.
    auto make = [](TTexts where, const QString& binDir, const QString& sharedDir,
                   const QString& name) {
        if (where & Beside) {
            ASSERT_TRUE(QDir().mkpath(binDir + QLatin1Char('/') + name));
        }
        if (where & Shared) {
            ASSERT_TRUE(QDir().mkpath(sharedDir + QLatin1Char('/') + name));
        }
    };
    make(c.Language, bin, shared, QStringLiteral("Language"));
    make(c.Help, bin, shared, QStringLiteral("Help"));
    // A file where a folder would be is no folder.
    if (!(c.Help & Beside)) {
        // In HelpOnlyShared this file must not stop the shared Help folder from being chosen; in
        // NoTextsAnywhere, where no Help folder exists anywhere, the path beside the program is
        // still expected.
        QFile file(bin + QStringLiteral("/Help"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    TFolderFacts facts;
    facts.ProgramDir = bin;
    // An empty MovedDir means the game was not moved; both Moved cases expect the moved folder for
    // data and texts even when the program folder is writable or texts exist elsewhere.
    facts.MovedDir = c.Moved ? root + QStringLiteral("moved") : QString();
    facts.UserDataFolder = root + QStringLiteral("xdg");
    facts.ProgramDirWritable = c.Writable;
    const TGameFolders got = ChooseGameFolders(facts);

    auto expected = [&](const char* relative) {
        QString e = QString::fromLatin1(relative);
        // mid(3) keeps the slash, so "bin/Language/" becomes bin + "/Language/"; mid(6) does the
        // same for "shared/".
        if (e.startsWith(QStringLiteral("bin/"))) return bin + e.mid(3);
        if (e.startsWith(QStringLiteral("shared/"))) return shared + e.mid(6);
        return root + e;
    };
    EXPECT_EQ(got.Data.toStdString(), expected(c.Data).toStdString());
    EXPECT_EQ(got.Language.toStdString(), expected(c.LanguageDir).toStdString());
    EXPECT_EQ(got.Help.toStdString(), expected(c.HelpDir).toStdString());
    EXPECT_EQ(got.Moved, c.Moved);
}

// Each instance is named after its case, so a failure names the install it broke.
INSTANTIATE_TEST_SUITE_P(Installs, GameFoldersTable, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(GameFolders, SharedDataLiesUnderThePrefixOfTheProgram) {
    const QString shared = SharedDataFolder(QStringLiteral("/opt/games/bin"));
    EXPECT_TRUE(shared.startsWith(QStringLiteral("/opt/games/"))) << shared.toStdString();
    EXPECT_TRUE(shared.endsWith(QStringLiteral("/brikolo"))) << shared.toStdString();
}

// Without a moved folder the name is plain "Brikolo" whatever the user's data folder is; each
// moved folder gives a "Brikolo-" name of its own, and two different folders must not share one.
TEST(GameFolders, OnlyAMovedGameIsAnInstanceOfItsOwn) {
    TFolderFacts facts;
    facts.ProgramDir = QStringLiteral("/usr/bin");
    facts.UserDataFolder = QStringLiteral("/home/a/.local/share");
    EXPECT_EQ(GameInstanceName(ChooseGameFolders(facts)), QStringLiteral("Brikolo"));
    facts.UserDataFolder = QStringLiteral("/home/b/.local/share");
    EXPECT_EQ(GameInstanceName(ChooseGameFolders(facts)), QStringLiteral("Brikolo"));
    facts.MovedDir = QStringLiteral("/tmp/one");
    const QString one = GameInstanceName(ChooseGameFolders(facts));
    facts.MovedDir = QStringLiteral("/tmp/two");
    const QString two = GameInstanceName(ChooseGameFolders(facts));
    EXPECT_TRUE(one.startsWith(QStringLiteral("Brikolo-"))) << one.toStdString();
    EXPECT_NE(one, two);
}

}  // namespace
}  // namespace brikolo
