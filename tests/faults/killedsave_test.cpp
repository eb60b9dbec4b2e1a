// The game killed while it saves: the file it saves over is always a whole
// game, the old one or the new one, and what a killed save leaves behind
// does not stand in the way of the next save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "shell/savedgame.h"
#include "tests/faults/savegames.h"
#include "tests/support/scratchdisk.h"

extern char** environ;

namespace brikolo::faults {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace fs = std::filesystem;

class KilledWhileSaving : public ::testing::Test {
  protected:
    // Which of the two games the file holds, through the game's own loader;
    // -1 when it is neither.
    int LoadedGame(std::string* seen = nullptr) const {
        TEngineRig back;
        LoadGameFile(back.Engine, back.Shell, QString::fromStdString(Path));
        if (ErrorBoxes(back.Shell) != 0) {
            if (seen) *seen = back.Shell.Boxes.front().Text;
            return -1;
        }
        const TSavedItems items = ItemsOf(back);
        if (seen) *seen = Describe(items);
        for (int which = 0; which < 2; ++which)
            if (items == ExpectedItems(which)) return which;
        return -1;
    }

    // Waits up to ten seconds for one byte from the saving program.
    static char ReadByte(int fd) {
        pollfd p{fd, POLLIN, 0};
        char c = 0;
        if (::poll(&p, 1, 10000) != 1 || ::read(fd, &c, 1) != 1) return 0;
        return c;
    }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const;

    testing_support::TTempFolder Folder{"brikolo-killed"};
    std::string Dir = Folder.Path(), Path = Folder.File("game.sav");
};

std::vector<std::string> KilledWhileSaving::Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool Save(TEngineRig& rig, const std::string& path) {
    return SaveGameFile(rig.Engine, rig.Shell, QString::fromStdString(path));
}

TEST_F(KilledWhileSaving, TheFileIsAlwaysAWholeGame) {
    {
        TEngineRig first;
        StartGame(first, 0);
        ASSERT_TRUE(Save(first, Path));
    }
    constexpr int Rounds = 50;
    int seen[2] = {0, 0};
    int leftovers = 0;
    for (int round = 0; round < Rounds; ++round) {
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        char* const argv[] = {const_cast<char*>(BRIKOLO_SAVE_LOOP), Path.data(), nullptr};
        pid_t pid = 0;
        const int spawned =
            ::posix_spawn(&pid, BRIKOLO_SAVE_LOOP, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ASSERT_EQ(spawned, 0) << "cannot start " << BRIKOLO_SAVE_LOOP;

        // A varied number of whole saves, then a varied short while.
        bool ready = ReadByte(out[0]) == 'R';
        for (int k = 0; ready && k < round % 4; ++k) ready = ReadByte(out[0]) == 's';
        if (ready) ::usleep(static_cast<useconds_t>((round * 397) % 1500));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(out[0]);
        ASSERT_TRUE(ready) << "round " << round << ": the saving program stopped early, status "
                           << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the saving program ended by itself, status " << status;

        leftovers = static_cast<int>(Names().size()) - 1;
        std::string got;
        const int which = LoadedGame(&got);
        ASSERT_NE(which, -1) << "round " << round << ": the file holds\n" << got;
        ++seen[which];
    }
    RecordProperty("game0", seen[0]);
    RecordProperty("game1", seen[1]);
    // What the killed saves left beside the file; nothing to fail on.
    RecordProperty("leftovers", leftovers);
    // Kills came both before and after the second game was written.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// A leftover of a killed save under a name a writer could take again, or a
// link there to the player's own file: the next save goes through, whole,
// and writes nothing through the link nor anything else beside the file.
TEST_F(KilledWhileSaving, WhatASaveLeftBehindDoesNotStandInTheWay) {
    TEngineRig game0, game1;
    StartGame(game0, 0);
    StartGame(game1, 1);
    ASSERT_TRUE(Save(game1, Dir + "/other.sav"));
    const std::string whole1 = ReadBytes(Dir + "/other.sav");
    fs::remove(Dir + "/other.sav");
    const std::string temp = Path + ".tmp~";

    enum class TLeft { HalfFile, LinkElsewhere };
    for (const TLeft left : {TLeft::HalfFile, TLeft::LinkElsewhere}) {
        SCOPED_TRACE(left == TLeft::HalfFile ? "half a file" : "a link to another file");
        ASSERT_TRUE(Save(game0, Path));
        const std::string other = Dir + "/notes.txt";
        if (left == TLeft::HalfFile) {
            // What a save killed halfway leaves: the start of the new game.
            WriteBytes(temp, whole1.substr(0, whole1.size() / 2));
        } else {
            // A name in the folder that leads elsewhere is not written through.
            WriteBytes(other, "the player's own notes");
            fs::create_symlink(other, temp);
        }
        EXPECT_EQ(LoadedGame(), 0);

        EXPECT_TRUE(Save(game1, Path));
        EXPECT_TRUE(game1.Shell.Boxes.empty());
        EXPECT_EQ(LoadedGame(), 1);
        EXPECT_FALSE(fs::is_symlink(Path));
        EXPECT_EQ(ReadBytes(Path), whole1);
        const std::vector<std::string> names = Names();
        auto planted = [&names](const char* name) {
            return std::count(names.begin(), names.end(), name);
        };
        EXPECT_EQ(planted("game.sav"), 1);
        // The planted name may be cleared away, never anything added.
        EXPECT_LE(planted("game.sav.tmp~"), 1);
        if (left == TLeft::LinkElsewhere) {
            EXPECT_EQ(ReadBytes(other), "the player's own notes");
            EXPECT_EQ(planted("notes.txt"), 1);
            EXPECT_EQ(names.size(), 2u + planted("game.sav.tmp~"))
                << ::testing::PrintToString(names);
            fs::remove(other);
        } else {
            EXPECT_EQ(names.size(), 1u + planted("game.sav.tmp~"))
                << ::testing::PrintToString(names);
        }
        fs::remove(temp);
    }
}

}  // namespace
}  // namespace brikolo::faults
