/*
 * Tests the save file. SaveGameBytes writes eleven string records: a raw header, then text-encoded
 * field, check sums and game values. LoadGameBytes reads them back and takes level settings from
 * the level tables. It refuses damaged input with an error box and leaves the running game
 * untouched. The fixture decodes and rebuilds records with the same record and text helpers, so a
 * test can change one value and rebuild a valid-looking file. SaveKnownGame fixes the field,
 * level, bombs and score so every record can be predicted.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/records.h"
#include "tests/engine/fakes.h"

namespace brikolo {
namespace {

class SaveFiles : public ::testing::Test {
  protected:
    // The records of a file, decoded (the header stays as it is).
    static std::vector<std::string> Records(const std::string& bytes) {
        std::istringstream in(bytes);
        std::vector<std::string> out;
        while (auto r = ReadStringRecord(in)) out.push_back(out.empty() ? *r : DecodeText(*r));
        return out;
    }
    // The inverse of Records, with the header written raw and the rest encoded; for the file saved
    // here, Build(Records(bytes)) reproduces the bytes exactly.
    static std::string Build(const std::vector<std::string>& records) {
        std::ostringstream out;
        for (std::size_t i = 0; i < records.size(); ++i)
            WriteStringRecord(out, i == 0 ? records[i] : EncodeText(records[i]));
        return out.str();
    }
    static void Load(TEngineRig& rig, const std::string& bytes, const std::string& name) {
        std::istringstream in(bytes);
        rig.Engine.LoadGameBytes(in, name);
    }

    // A running classical game at level 3 with a known field and score.
    static std::string SaveKnownGame(TEngineRig& rig) {
        // Arguments, as LoadRestoresTheGameFromTheTable reads them back: six kinds, line length 3,
        // classical style, level index 2, score 4321.
        rig.Setup(DeadBoard(), 6, 3, gsClassical, 2, 4321);
        rig.State().LevelStartScore = 1200;
        rig.State().Bombs = 3;
        TEngineTestAccess::Renew(rig.Engine);
        const auto bytes = rig.Engine.SaveGameBytes();
        // Saving must not raise any message box.
        EXPECT_TRUE(rig.Shell.Boxes.empty());
        return bytes.value_or(std::string());
    }
};

// Record order: header, field, field sum, level, style, level start, field sum plus level start,
// time, bombs, score, then field sum plus level start plus score. With a field sum S, record 6 is
// S+1200 and record 10 is S+5521.
TEST_F(SaveFiles, LayoutOfTheElevenRecords) {
    TEngineRig rig;
    const std::string bytes = SaveKnownGame(rig);
    const auto r = Records(bytes);
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r[0], "SAVE");
    ASSERT_EQ(r[1].size(), 100u);
    // Each field byte is a cell's kind, its letter minus 'A', row by row.
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(r[1][i], DeadBoard()[i / 10][i % 10] - 'A');
    const auto sum = ByteSum(r[1]);
    EXPECT_EQ(r[2], std::to_string(sum));
    EXPECT_EQ(r[3], "2");
    EXPECT_EQ(r[4], "0");
    EXPECT_EQ(r[5], "1200");
    EXPECT_EQ(r[6], std::to_string(sum + 1200));
    EXPECT_EQ(r[7], "0:00:00");
    EXPECT_EQ(r[8], "3");
    EXPECT_EQ(r[9], "4321");
    EXPECT_EQ(r[10], std::to_string(sum + 1200 + 4321));
    // 400 letters for the field record, 4 letters a digit for numbers.
    std::istringstream in(bytes);
    ReadStringRecord(in);
    // Encoding takes four bytes per decoded byte, so 100 cells become 400 and a five-digit sum
    // becomes 20.
    EXPECT_EQ(ReadStringRecord(in)->size(), 400u);
    EXPECT_EQ(ReadStringRecord(in)->size(), 4u * std::to_string(sum).size());
    // The records and nothing else.
    EXPECT_EQ(Build(r), bytes);
}

// Loading into a fresh rig takes kinds, line length and threshold from the level table, and takes
// level, level start, bombs, score, style and field from the file.
TEST_F(SaveFiles, LoadRestoresTheGameFromTheTable) {
    TEngineRig saver;
    const std::string bytes = SaveKnownGame(saver);

    TEngineRig rig;
    Load(rig, bytes, "a.sav");
    // The only box allowed is the no-moves notice; the shuffle tests show DeadBoard has no move
    // left.
    ASSERT_TRUE(rig.Shell.Boxes.empty() ||
                rig.Shell.Boxes[0].Text.find("ходов") != std::string::npos);
    const TGameState& s = rig.Engine.State();
    EXPECT_TRUE(s.GameRunning);
    EXPECT_EQ(s.Level, 2);
    EXPECT_EQ(s.Kinds, 6);  // from the table of level 3, not from the file
    EXPECT_EQ(s.LineLength, 3);
    EXPECT_EQ(s.Threshold, 10000);
    EXPECT_EQ(s.LevelStartScore, 1200);
    EXPECT_EQ(s.Bombs, 3);
    EXPECT_EQ(rig.Engine.GetScore(), 4321);
    EXPECT_EQ(rig.Engine.Options.TypeGame, gsClassical);
    EXPECT_EQ(rig.Board(), DeadBoard());
    // The bonus chain length is 6 kinds times line length 3, plus 2, which is 20.
    EXPECT_EQ(rig.Engine.BonusChain().size(), 6u * 3 + 2);
    // The loaded game comes back paused with no move running, and the view is first told to reload
    // its skin.
    EXPECT_TRUE(rig.Shell.Paused);
    EXPECT_FALSE(rig.Engine.MoveInProgress());
    EXPECT_EQ(rig.View.Calls.front(), "ReloadSkin");
}

// No check record includes bombs, so changing record 8 alone still loads.
TEST_F(SaveFiles, BombsAreTakenAsTheyStand) {
    TEngineRig saver;
    auto r = Records(SaveKnownGame(saver));
    r[8] = "7";
    TEngineRig rig;
    Load(rig, Build(r), "b.sav");
    EXPECT_TRUE(rig.Engine.State().GameRunning);
    EXPECT_EQ(rig.Engine.State().Bombs, 7);
}

// Every damaged file is refused with its message, and a running game stays as it was.
TEST_F(SaveFiles, DamagedFilesAreRefused) {
    TEngineRig saver;
    const std::string good = SaveKnownGame(saver);
    const auto rec = Records(good);
    const std::string structure = "Структура файла bad.sav нарушена.";
    const std::string header = "Неверный заголовок файла bad.sav.";

    // Replaces one record and rebuilds without updating the checks, so any value covered by a
    // check breaks it.
    auto with = [&](int i, const std::string& value) {
        auto r = rec;
        r[static_cast<std::size_t>(i)] = value;
        return Build(r);
    };
    std::string cellChanged = rec[1];
    // Switching cell 17 between 0 and 1, or from any other kind to 0, changes the byte sum, so
    // record 2 no longer matches.
    cellChanged[17] = static_cast<char>(cellChanged[17] == 0 ? 1 : 0);
    std::string outside = rec[1];
    outside[0] = static_cast<char>(outside[0] + 6);  // kind 6 or more: not in level 3
    std::string shortField = rec[1].substr(0, 99);
    const auto sum = ByteSum(rec[1]);

    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"lower-case header", with(0, "save"), header},
        {"empty file", "", header},
        {"changed cell", with(1, cellChanged), structure},
        {"kind outside the level",
         [&] {
             auto r = rec;
             r[1] = outside;
             const auto s2 = ByteSum(outside);
             r[2] = std::to_string(s2);
             r[6] = std::to_string(s2 + 1200);
             r[10] = std::to_string(s2 + 1200 + 4321);
             return Build(r);
         }(),
         structure},
        {"field of 99 cells",
         [&] {
             auto r = rec;
             r[1] = shortField;
             const auto s2 = ByteSum(shortField);
             r[2] = std::to_string(s2);
             r[6] = std::to_string(s2 + 1200);
             r[10] = std::to_string(s2 + 1200 + 4321);
             return Build(r);
         }(),
         structure},
        {"level start without its check", with(5, "1300"), structure},
        {"score without its check", with(9, "9999"), structure},
        {"style outside the tables", with(4, "3"), structure},
        {"level outside the table", with(3, "9"), structure},
        {"negative level", with(3, "-1"), structure},
        {"record length past the end", good.substr(0, good.size() - 10) + "\x04\xFF\xFF\x00\x00",
         structure},
        {"text for a number", with(8, "lots"), "'lots' is not a valid integer or time value"},
        {"text for the time", with(7, "noon"), "'noon' is not a valid integer or time value"},
        {"sum that is not a number", with(2, std::to_string(sum) + "x"),
         "'" + std::to_string(sum) + "x' is not a valid integer or time value"},
    };
    // Each case loads into a running big-style game at level 4 with score 777; there must be one
    // error box with an OK button, and the field, score and level must stay as they were.
    for (const Case& c : cases) {
        TEngineRig rig;
        rig.Setup(Filler(), 6, 3, gsBig, 4, 777);
        const TBoard before = rig.Board();
        Load(rig, c.bytes, "bad.sav");
        ASSERT_EQ(rig.Shell.Boxes.size(), 1u) << c.what;
        EXPECT_EQ(rig.Shell.Boxes[0].Kind, TMsgKind::Error) << c.what;
        EXPECT_EQ(rig.Shell.Boxes[0].Buttons, mbOK) << c.what;
        EXPECT_EQ(rig.Shell.Boxes[0].Text, c.message) << c.what;
        EXPECT_EQ(rig.Board(), before) << c.what;
        EXPECT_EQ(rig.Engine.GetScore(), 777) << c.what;
        EXPECT_EQ(rig.Engine.State().Level, 4) << c.what;
    }
}

// Every cut from 0 to size-1 bytes must be refused, and a fresh rig must end with no running game
// and no field.
TEST_F(SaveFiles, EveryTruncationIsRefused) {
    TEngineRig saver;
    const std::string good = SaveKnownGame(saver);
    for (std::size_t n = 0; n < good.size(); ++n) {
        TEngineRig rig;
        Load(rig, good.substr(0, n), "cut.sav");
        ASSERT_EQ(rig.Shell.Boxes.size(), 1u) << n;
        EXPECT_FALSE(rig.Engine.State().GameRunning) << n;
        EXPECT_FALSE(rig.Engine.Field().Exists()) << n;
    }
}

// A second save gives the same bytes and leaves the board, score, running flag and move flag
// unchanged.
TEST_F(SaveFiles, SavingChangesNothingInTheGame) {
    TEngineRig rig;
    const std::string first = SaveKnownGame(rig);
    const TBoard before = rig.Board();
    EXPECT_EQ(rig.Engine.SaveGameBytes(), first);
    EXPECT_EQ(rig.Board(), before);
    EXPECT_EQ(rig.Engine.GetScore(), 4321);
    EXPECT_TRUE(rig.Engine.State().GameRunning);
    EXPECT_FALSE(rig.Engine.MoveInProgress());
}

// Nothing to save without a field, nor in the middle of a move.
TEST_F(SaveFiles, NothingToSaveWithoutAFieldOrDuringAMove) {
    TEngineRig rig;
    // A rig with no field yet has nothing to save.
    EXPECT_EQ(rig.Engine.SaveGameBytes(), std::nullopt);
    rig.Engine.Options.AutomaticSearchSecondMove = false;
    // Exchanging (4, 1) with (3, 1) makes A A A across row 1.
    rig.Setup(Rows(R"(
        AAEACDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
    )"),
              6);
    // The outer optional records whether the hook fired; the inner one holds the save attempted
    // there.
    std::optional<std::optional<std::string>> during;
    rig.View.OnCall = [&](const std::string& call) {
        // At the first AnimateSwap the exchange is under way, so the save taken there must come
        // back empty.
        if (!during && call.rfind("AnimateSwap", 0) == 0) during = rig.Engine.SaveGameBytes();
    };
    rig.Click(4, 1);
    rig.Click(3, 1);
    rig.Release();
    ASSERT_TRUE(during.has_value()) << "no exchange";
    EXPECT_EQ(*during, std::nullopt);
    // Once the move has finished, saving works again.
    EXPECT_TRUE(rig.Engine.SaveGameBytes().has_value());
}

}  // namespace
}  // namespace brikolo
