// Saving the player's files onto a full disk or into a read-only folder:
// the player hears of it where the game has a message for it, the file that
// was there stays byte for byte, no temporary file is left, and once the
// disk is well again the next save goes through.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QString>

#include <filesystem>
#include <memory>

#include "halloffame/gloryform.h"
#include "platform/inifile.h"
#include "shell/savedgame.h"
#include "shell/settingsfile.h"
#include "tests/faults/savegames.h"
#include "tests/support/scratchdisk.h"

namespace brikolo::faults {
namespace {

using namespace testing_support;

using TBoxes = std::vector<std::pair<TMsgKind, std::string>>;

// One of the files the game writes, and how the game writes it.
class TTarget {
  public:
    explicit TTarget(TScratchDisk& disk) : Disk(disk) {}
    virtual ~TTarget() = default;
    virtual std::string FileName() const = 0;
    // Puts the file that must survive in place; a large one when asked.
    virtual void WriteEarlier(bool large) = 0;
    // Saves new content the way the game does; false when the game knows
    // it failed (a result, or a message it showed).
    virtual bool Save() = 0;
    // The message the player gets when saving fails, if the game has one.
    virtual std::optional<std::string> FailureMessage() const = 0;
    // After a failure: the game still holds what it was saving.
    virtual void ExpectGoesOn() = 0;
    // After a good save: the file holds the new content.
    virtual void ExpectSaved() = 0;
    // Every file in the folder after a good save.
    virtual std::vector<std::string> FilesAfterSave() const { return {FileName()}; }

    std::string Path() const { return Disk.File(FileName()); }
    TBoxes Boxes() {
        TBoxes out;
        for (const auto& b : BoxShell().Boxes) out.emplace_back(b.Kind, b.Text);
        return out;
    }
    void ClearBoxes() { BoxShell().Boxes.clear(); }

  protected:
    // The shell whose message boxes the player sees.
    virtual TFakeShell& BoxShell() { return Shell; }

    QString QPath() const { return QString::fromStdString(Path()); }
    QString QFolder() const { return QString::fromStdString(Disk.Path()); }
    TScratchDisk& Disk;
    TFakeShell Shell;
};

// ---- a saved game

class TSavedGame : public TTarget {
  public:
    using TTarget::TTarget;
    std::string FileName() const override { return "game.sav"; }

    void WriteEarlier(bool) override {
        // A saved game is always about the same size: a large one does not exist.
        TEngineRig earlier;
        StartGame(earlier, 0);
        ASSERT_TRUE(SaveGameFile(earlier.Engine, earlier.Shell, QPath()));
        ASSERT_TRUE(earlier.Shell.Boxes.empty());
        StartGame(Game, 1);
    }
    bool Save() override {
        const std::size_t boxes = Game.Shell.Boxes.size();
        const bool saved = SaveGameFile(Game.Engine, Game.Shell, QPath());
        EXPECT_EQ(saved, Game.Shell.Boxes.size() == boxes) << "a failure told, or a save";
        return saved;
    }
    std::optional<std::string> FailureMessage() const override {
        return "Ошибка записи файла game.sav.";
    }
    void ExpectGoesOn() override {
        EXPECT_TRUE(Game.Engine.State().GameRunning);
        EXPECT_EQ(ItemsOf(Game), ExpectedItems(1));
    }
    void ExpectSaved() override {
        TEngineRig back;
        LoadGameFile(back.Engine, back.Shell, QPath());
        EXPECT_EQ(ErrorBoxes(back.Shell), 0);
        EXPECT_EQ(ItemsOf(back), ExpectedItems(1));
    }

  private:
    TFakeShell& BoxShell() override { return Game.Shell; }
    TEngineRig Game;
};

// ---- the settings file

class TSettingsFile : public TTarget {
  public:
    using TTarget::TTarget;
    std::string FileName() const override { return "cubes.ini"; }

    void WriteEarlier(bool large) override {
        platform::TIniFile ini(QPath());
        ASSERT_TRUE(ini.SetInt(QStringLiteral("FormGame"), QStringLiteral("Left"), 12));
        for (int i = 0; large && i < 80; ++i)
            ASSERT_TRUE(ini.SetValue(QStringLiteral("Notes%1").arg(i), QStringLiteral("Text"),
                                     QString(100, QLatin1Char(static_cast<char>('a' + i % 26)))));
        ASSERT_TRUE(ini.Save());
        TSettings s;
        TEngineOptions e;
        s.LastSaveDir = s.LastOpenDir = QStringLiteral("/old/");
        ASSERT_TRUE(SaveSettings(QPath(), s, e, Custom, {}));
        Sections = platform::TIniFile(QPath()).Sections().size();
    }
    bool Save() override {
        TEngineOptions e;
        e.TypeGame = 2;
        TSettings s = New;
        s.Skin = 11;
        return SaveSettings(QPath(), s, e, Custom, {});
    }
    std::optional<std::string> FailureMessage() const override { return std::nullopt; }
    void ExpectGoesOn() override {}
    void ExpectSaved() override {
        TSettings s;
        TEngineOptions e;
        TOneGame c = Custom;
        LoadSettings(QPath(), s, e, c);
        EXPECT_FALSE(s.Sound);
        EXPECT_EQ(s.SaturationSkin, 17);
        EXPECT_EQ(s.LastSaveDir, New.LastSaveDir);
        EXPECT_EQ(e.TypeGame, 2);
        EXPECT_EQ(s.Skin, 11);
        // The other sections are kept.
        const platform::TIniFile ini(QPath());
        EXPECT_EQ(ini.IntValue(QStringLiteral("FormGame"), QStringLiteral("Left"), 0), 12);
        EXPECT_EQ(ini.Sections().size(), Sections);
    }

  private:
    TOneGame Custom{FinalThreshold, ndTop, 4, 3, -1};
    TSettings New = [] {
        TSettings s;
        s.Sound = false;
        s.SaturationSkin = 17;
        s.LastSaveDir = s.LastOpenDir = QStringLiteral("/home/player/a longer folder of games/");
        return s;
    }();
    qsizetype Sections = 0;
};

// ---- the hall of fame's results

void PutEntry(TResults& r, int table, int position, const std::string& name, int score) {
    TResultEntry& e = r.Table(table)[static_cast<std::size_t>(position)];
    e = {};
    e.Face = 100 + position;
    e.Name = name.substr(0, MaxNameLength);
    e.Message = std::string(MaxMessageLength, 'm');
    e.EMail = std::string(MaxEMailLength, 'e');
    e.City = std::string(MaxCityLength, 'c');
    e.Level = 5;
    e.Score = score;
    e.Sum1 = ResultSum1(e.Name, score);
    e.Sum2 = ResultSum2(e.Sum1);
}

class TScoresFile : public TTarget {
  public:
    using TTarget::TTarget;
    std::string FileName() const override { return "scores.dat"; }

    void WriteEarlier(bool large) override {
        TResults earlier;
        // A large file has nine long entries in each table, so the new
        // result makes it larger still.
        const int entries = large ? 9 : 2;
        for (int t = 0; t < ResultTableCount; ++t)
            for (int p = 0; p < entries; ++p)
                PutEntry(earlier, t, p, std::string(MaxNameLength, char('A' + p)),
                         1000000 - 1000 * p);
        ASSERT_TRUE(earlier.SaveResults(QPath()));
        Glory = std::make_unique<TFormGlory>(Shell, QFolder());
        ASSERT_EQ(Glory->LoadReport().State, TResultsFileState::Loaded);
        ASSERT_EQ(Glory->Results().InsertResult(1, 2000000, 7, 33, std::string(25, 'N'),
                                                std::string(50, 'n'), std::string(40, '@'),
                                                std::string(50, 'C'), false),
                  0);
    }
    bool Save() override { return Glory->SaveResultsFile(); }
    std::optional<std::string> FailureMessage() const override {
        return "Ошибка записи файла scores.dat.";
    }
    void ExpectGoesOn() override { EXPECT_EQ(Glory->Results().Table(1)[0].Score, 2000000); }
    void ExpectSaved() override {
        TResults back;
        ASSERT_EQ(back.LoadResults(QPath()).State, TResultsFileState::Loaded);
        for (int t = 0; t < ResultTableCount; ++t)
            EXPECT_EQ(back.Table(t), Glory->Results().Table(t)) << "table " << t;
    }

  private:
    std::unique_ptr<TFormGlory> Glory;
};

// ---- a results file that lost an entry on reading: its original is copied
// aside before the first write, and that copy is a write of its own

class TDamagedScoresFile : public TTarget {
  public:
    using TTarget::TTarget;
    std::string FileName() const override { return "scores.dat"; }

    void WriteEarlier(bool large) override {
        TResults earlier;
        const int entries = large ? 9 : 2;
        for (int t = 0; t < ResultTableCount; ++t)
            for (int p = 0; p < entries; ++p)
                PutEntry(earlier, t, p, std::string(MaxNameLength, char('A' + p)),
                         1000000 - 1000 * p);
        earlier.Table(0)[0].Sum1 += 1;  // fails its sums: dropped on reading
        ASSERT_TRUE(earlier.SaveResults(QPath()));
        Earlier = ReadBytes(Path());
        Glory = std::make_unique<TFormGlory>(Shell, QFolder());
        ASSERT_EQ(Glory->LoadReport().EntriesEmptied, 1);
        ASSERT_TRUE(Glory->ResultsFile().OriginalAtRisk());
    }
    bool Save() override { return Glory->SaveResultsFile(); }
    std::optional<std::string> FailureMessage() const override {
        return "Ошибка записи файла scores.dat.damaged.";
    }
    void ExpectGoesOn() override { EXPECT_TRUE(Glory->ResultsFile().OriginalAtRisk()); }
    void ExpectSaved() override {
        EXPECT_EQ(ReadBytes(Disk.File("scores.dat.damaged")), Earlier);
        TResults back;
        ASSERT_EQ(back.LoadResults(QPath()).State, TResultsFileState::Loaded);
        EXPECT_EQ(back.Table(1), Glory->Results().Table(1));
    }
    std::vector<std::string> FilesAfterSave() const override {
        return {"scores.dat", "scores.dat.damaged"};
    }

  private:
    std::unique_ptr<TFormGlory> Glory;
    std::string Earlier;
};

// ---- the players file

class TPlayersFile : public TTarget {
  public:
    using TTarget::TTarget;
    std::string FileName() const override { return "players.dat"; }

    void WriteEarlier(bool large) override {
        TPlayers earlier;
        const int count = large ? 300 : 3;
        for (int i = 0; i < count; ++i)
            earlier.AddPlayer("Player" + std::to_string(1000 + i), "hello there", "Town",
                              "p" + std::to_string(i) + "@example.org", i % FaceCount);
        ASSERT_TRUE(earlier.SavePlayers(QPath()));
        Earlier = count;
        Glory = std::make_unique<TFormGlory>(Shell, QFolder());
        Player = std::make_unique<TFormPlayer>(Shell, Glory->PlayersPath());
    }
    bool Save() override {
        const std::size_t boxes = Shell.Boxes.size();
        Player->PrepareAsk(TFinishedGame{0, 5000, 2, false}, Glory->Results(), 0, QString());
        Player->cbPlayerName->setEditText(QStringLiteral("Newcomer"));
        Player->butOkClick();
        return Shell.Boxes.size() == boxes;
    }
    std::optional<std::string> FailureMessage() const override {
        return "Ошибка записи файла players.dat.";
    }
    void ExpectGoesOn() override {
        // The result takes its place all the same.
        EXPECT_EQ(Player->result(), QDialog::Accepted);
        EXPECT_EQ(Glory->Results().Table(0)[0].Name, "Newcomer");
    }
    void ExpectSaved() override {
        TPlayers back;
        ASSERT_TRUE(back.LoadPlayers(QPath()));
        EXPECT_EQ(back.Count(), Earlier + 1);
        EXPECT_NE(back.FindPlayer("Newcomer"), TPlayers::NotFound);
        EXPECT_NE(back.FindPlayer("Player1000"), TPlayers::NotFound);
    }

  private:
    std::unique_ptr<TFormGlory> Glory;
    std::unique_ptr<TFormPlayer> Player;
    int Earlier = 0;
};

enum class TFile { SavedGame, Settings, Scores, DamagedScores, Players };

const char* FileName(TFile f) {
    switch (f) {
        case TFile::SavedGame:
            return "SavedGame";
        case TFile::Settings:
            return "Settings";
        case TFile::Scores:
            return "Scores";
        case TFile::DamagedScores:
            return "DamagedScores";
        case TFile::Players:
            return "Players";
    }
    return "?";
}

void PrintTo(TFile f, std::ostream* os) {
    *os << FileName(f);
}

std::unique_ptr<TTarget> MakeTarget(TFile f, TScratchDisk& disk) {
    switch (f) {
        case TFile::SavedGame:
            return std::make_unique<TSavedGame>(disk);
        case TFile::Settings:
            return std::make_unique<TSettingsFile>(disk);
        case TFile::Scores:
            return std::make_unique<TScoresFile>(disk);
        case TFile::DamagedScores:
            return std::make_unique<TDamagedScoresFile>(disk);
        case TFile::Players:
            return std::make_unique<TPlayersFile>(disk);
    }
    return nullptr;
}

class SaveOnABadDisk : public ::testing::TestWithParam<std::tuple<TFile, TFault>> {};

TEST_P(SaveOnABadDisk, EarlierFileStaysWholeAndTheFailureIsTold) {
    const auto [file, fault] = GetParam();
    TScratchDisk disk;
    RecordProperty("disk", disk.How());
    const auto target = MakeTarget(file, disk);
    target->WriteEarlier(fault == TFault::LessRoomThanBefore);
    if (HasFatalFailure()) return;
    const std::string earlier = ReadBytes(target->Path());
    ASSERT_FALSE(earlier.empty());
    const auto before = disk.Snapshot();

    if (const auto why = disk.Apply(fault, earlier.size())) {
        if (disk.OwnDisk()) FAIL() << *why;
        GTEST_SKIP() << "cannot bring about " << FaultName(fault) << " here: " << *why;
    }
    const bool reported = target->Save();
    disk.Lift();

    EXPECT_FALSE(reported) << "the failed save was taken for a good one";
    TBoxes expected;
    if (const auto text = target->FailureMessage()) expected.emplace_back(TMsgKind::Error, *text);
    EXPECT_EQ(target->Boxes(), expected);
    EXPECT_TRUE(ReadBytes(target->Path()) == earlier) << "the earlier file changed";
    // Nothing else appeared or changed: no temporary file is left behind.
    EXPECT_EQ(Changes(before, disk.Snapshot()), std::vector<std::string>{});
    target->ExpectGoesOn();

    // The disk is well again: the next save goes through.
    target->ClearBoxes();
    EXPECT_TRUE(target->Save());
    EXPECT_TRUE(target->Boxes().empty());
    target->ExpectSaved();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : disk.Snapshot()) names.push_back(name);
    EXPECT_EQ(names, target->FilesAfterSave());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveOnABadDisk,
    ::testing::Combine(::testing::Values(TFile::SavedGame, TFile::Settings, TFile::Scores,
                                         TFile::DamagedScores, TFile::Players),
                       ::testing::Values(TFault::DiskFull, TFault::LessRoomThanBefore,
                                         TFault::ReadOnlyFolder)),
    [](const auto& test) {
        return std::string(FileName(std::get<0>(test.param))) + "_" +
               FaultName(std::get<1>(test.param));
    });

// A saved game that could not be written does not stop the player from
// saving somewhere else at once.
TEST(SavedGameOnAFullDisk, NextSaveToAGoodFolderWorks) {
    TScratchDisk bad, good;
    if (const auto why = bad.Apply(TFault::DiskFull, 0)) {
        if (bad.OwnDisk()) FAIL() << *why;
        GTEST_SKIP() << *why;
    }
    TEngineRig rig;
    StartGame(rig, 1);
    EXPECT_FALSE(SaveGameFile(rig.Engine, rig.Shell, QString::fromStdString(bad.File("a.sav"))));
    ASSERT_EQ(rig.Shell.Boxes.size(), 1u);
    EXPECT_EQ(rig.Shell.Boxes[0].Text, "Ошибка записи файла a.sav.");
    EXPECT_FALSE(std::filesystem::exists(bad.File("a.sav")));
    // Without a disk of its own the size limit holds for every folder.
    if (!bad.OwnDisk()) bad.Lift();
    EXPECT_TRUE(SaveGameFile(rig.Engine, rig.Shell, QString::fromStdString(good.File("a.sav"))));
    EXPECT_EQ(rig.Shell.Boxes.size(), 1u);
    TEngineRig back;
    LoadGameFile(back.Engine, back.Shell, QString::fromStdString(good.File("a.sav")));
    EXPECT_EQ(ErrorBoxes(back.Shell), 0);
    EXPECT_EQ(ItemsOf(back), ExpectedItems(1));
}

}  // namespace
}  // namespace brikolo::faults
