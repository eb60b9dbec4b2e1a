// Saved game files as the window reads and writes them: the bytes the engine
// makes, put on the disk whole or not at all, and the player told when the
// file cannot be written or opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "shell/savedgame.h"
#include "tests/engine/fakes.h"
#include "tests/support/files.h"

namespace brikolo {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TTempFolder;
using testing_support::WriteBytes;

QString Q(const std::string& path) {
    return QString::fromStdString(path);
}

// A running classical game at level 3 with a known field and score.
void StartKnownGame(TEngineRig& rig) {
    rig.Setup(DeadBoard(), 6, 3, gsClassical, 2, 4321);
    rig.State().Bombs = 3;
    TEngineTestAccess::Renew(rig.Engine);
}

TEST(SavedGameFiles, TheFileHoldsTheEnginesBytesAndLoadsBack) {
    TTempFolder dir;
    TEngineRig rig;
    StartKnownGame(rig);
    ASSERT_TRUE(SaveGameFile(rig.Engine, rig.Shell, Q(dir.File("a.sav"))));
    EXPECT_TRUE(rig.Shell.Boxes.empty());
    EXPECT_EQ(ReadBytes(dir.File("a.sav")), rig.Engine.SaveGameBytes().value());

    TEngineRig back;
    LoadGameFile(back.Engine, back.Shell, Q(dir.File("a.sav")));
    EXPECT_TRUE(back.Engine.State().GameRunning);
    EXPECT_EQ(back.Board(), DeadBoard());
    EXPECT_EQ(back.Engine.GetScore(), 4321);
    EXPECT_EQ(back.Engine.State().Bombs, 3);
    // Saving over it replaces it whole; nothing else is left in the folder.
    ASSERT_TRUE(SaveGameFile(back.Engine, back.Shell, Q(dir.File("a.sav"))));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(SavedGameFiles, MissingFileCannotBeOpened) {
    TTempFolder dir;
    TEngineRig rig;
    LoadGameFile(rig.Engine, rig.Shell, Q(dir.File("none.sav")));
    ASSERT_EQ(rig.Shell.Boxes.size(), 1u);
    EXPECT_EQ(rig.Shell.Boxes[0].Kind, TMsgKind::Error);
    EXPECT_EQ(rig.Shell.Boxes[0].Buttons, mbOK);
    EXPECT_EQ(rig.Shell.Boxes[0].Text, "Ошибка открытия файла none.sav.");
    EXPECT_FALSE(rig.Engine.State().GameRunning);
}

TEST(SavedGameFiles, ADamagedFileIsToldByItsName) {
    TTempFolder dir;
    WriteBytes(dir.File("bad name.sav"), std::string("\x04save", 5));
    TEngineRig rig;
    LoadGameFile(rig.Engine, rig.Shell, Q(dir.File("bad name.sav")));
    ASSERT_EQ(rig.Shell.Boxes.size(), 1u);
    EXPECT_EQ(rig.Shell.Boxes[0].Text, "Неверный заголовок файла bad name.sav.");
}

TEST(SavedGameFiles, FailedWriteKeepsTheOldFileAndSaysSo) {
    TTempFolder dir;
    TEngineRig rig;
    StartKnownGame(rig);
    ASSERT_TRUE(SaveGameFile(rig.Engine, rig.Shell, Q(dir.File("keep.sav"))));
    const std::string old = ReadBytes(dir.File("keep.sav"));
    rig.Engine.AddScore(1000);
    if (::geteuid() != 0) {
        fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(SaveGameFile(rig.Engine, rig.Shell, Q(dir.File("keep.sav"))));
        ASSERT_EQ(rig.Shell.Boxes.size(), 1u);
        EXPECT_EQ(rig.Shell.Boxes[0].Kind, TMsgKind::Error);
        EXPECT_EQ(rig.Shell.Boxes[0].Text, "Ошибка записи файла keep.sav.");
        fs::permissions(dir.Path(), fs::perms::owner_all);
        EXPECT_EQ(ReadBytes(dir.File("keep.sav")), old);
        rig.Shell.Boxes.clear();
    }
    // A folder that does not exist fails for root too.
    EXPECT_FALSE(SaveGameFile(rig.Engine, rig.Shell, Q(dir.File("missing/x.sav"))));
    ASSERT_EQ(rig.Shell.Boxes.size(), 1u);
    EXPECT_EQ(rig.Shell.Boxes[0].Text, "Ошибка записи файла x.sav.");
    EXPECT_TRUE(rig.Engine.State().GameRunning);
    // A name taken by a folder cannot be replaced; nothing is left beside it.
    fs::create_directories(dir.File("taken.sav"));
    EXPECT_FALSE(SaveGameFile(rig.Engine, rig.Shell, Q(dir.File("taken.sav"))));
    EXPECT_EQ(rig.Shell.Boxes.size(), 2u);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keep.sav", "taken.sav"}));
}

// Without a game there is nothing to save, and nothing is written.
TEST(SavedGameFiles, NothingToSaveWritesNothing) {
    TTempFolder dir;
    TEngineRig rig;
    EXPECT_FALSE(SaveGameFile(rig.Engine, rig.Shell, Q(dir.File("none.sav"))));
    EXPECT_TRUE(rig.Shell.Boxes.empty());
    EXPECT_FALSE(fs::exists(dir.File("none.sav")));
}

}  // namespace
}  // namespace brikolo
