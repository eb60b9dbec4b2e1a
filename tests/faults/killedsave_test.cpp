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

#include "tests/faults/savegames.h"
#include "tests/faults/scratchdisk.h"

extern char** environ;

namespace brikolo::faults {
namespace {

namespace fs = std::filesystem;

class KilledWhileSaving : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "brikolo-killed-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        Path = Dir + "/game.sav";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }

    // Which of the two games the file holds, through the game's own loader;
    // -1 when it is neither.
    int LoadedGame(std::string* seen = nullptr) const {
        TEngineRig back;
        back.Engine.LoadGame(Path);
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

    std::string Dir, Path;
};

TEST_F(KilledWhileSaving, TheFileIsAlwaysAWholeGame) {
    {
        TEngineRig first;
        StartGame(first, 0);
        first.Engine.SaveGame(Path);
        ASSERT_TRUE(first.Shell.Boxes.empty());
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

        leftovers += fs::exists(Path + ".tmp~");
        std::string got;
        const int which = LoadedGame(&got);
        ASSERT_NE(which, -1) << "round " << round << ": the file holds\n" << got;
        ++seen[which];
    }
    RecordProperty("game0", seen[0]);
    RecordProperty("game1", seen[1]);
    RecordProperty("leftovers", leftovers);
    // Kills came both before and after the second game was written.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST_F(KilledWhileSaving, WhatASaveLeftBehindDoesNotStandInTheWay) {
    TEngineRig game0, game1;
    StartGame(game0, 0);
    StartGame(game1, 1);
    game1.Engine.SaveGame(Dir + "/other.sav");
    const std::string whole1 = ReadBytes(Dir + "/other.sav");
    fs::remove(Dir + "/other.sav");
    const std::string temp = Path + ".tmp~";

    enum class TLeft { HalfFile, LinkElsewhere };
    for (const TLeft left : {TLeft::HalfFile, TLeft::LinkElsewhere}) {
        SCOPED_TRACE(left == TLeft::HalfFile ? "half a file" : "a link to another file");
        game0.Engine.SaveGame(Path);
        ASSERT_TRUE(game0.Shell.Boxes.empty());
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

        game1.Engine.SaveGame(Path);
        EXPECT_TRUE(game1.Shell.Boxes.empty());
        EXPECT_EQ(LoadedGame(), 1);
        EXPECT_FALSE(fs::is_symlink(Path));
        EXPECT_EQ(ReadBytes(Path), whole1);
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        if (left == TLeft::LinkElsewhere) {
            EXPECT_EQ(ReadBytes(other), "the player's own notes");
            EXPECT_EQ(names, (std::vector<std::string>{"game.sav", "notes.txt"}));
            fs::remove(other);
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"game.sav"});
        }
    }
}

}  // namespace
}  // namespace brikolo::faults
