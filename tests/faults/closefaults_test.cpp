// The game ends while its folder is full or read-only: it ends all the same,
// says that the results and the settings could not be written, and leaves
// every file of the earlier run as it was.
#include <gtest/gtest.h>

#include <memory>

#include "halloffame/gloryform.h"
#include "shell/formgame.h"
#include "tests/support/scratchdisk.h"

namespace brikolo::faults {
namespace {

using namespace testing_support;

// One run of the game in the folder, from the window's creation to its end.
class TGameRun {
  public:
    explicit TGameRun(const TScratchDisk& disk) {
        qputenv("BRIKOLO_GAME_DIR", QByteArray::fromStdString(disk.Path()));
        TGameServices services = DefaultGameServices();
        services.BoxAnswer = [this](TMsgKind kind, const QString& text, std::uint8_t, bool*) {
            Boxes.emplace_back(kind, text.toStdString());
            return mrOk;
        };
        Form = std::make_unique<TFormGame>(services);
        Form->Host().Settings().DefaultShowAlphaBlend = false;
    }
    ~TGameRun() { End(); }
    void End() {
        if (!Form) return;
        Form->close();
        Form.reset();
    }
    void AddResult(std::int32_t score, const char* name) {
        Form->HallOfFame().Results().InsertResult(0, score, 1, 5, name, "", "", "", false);
    }

    std::vector<std::pair<TMsgKind, std::string>> Boxes;
    std::unique_ptr<TFormGame> Form;
};

class CloseOnABadDisk : public ::testing::TestWithParam<TFault> {};

TEST_P(CloseOnABadDisk, EarlierFilesStayAndTheGameEnds) {
    TScratchDisk disk;
    RecordProperty("disk", disk.How());
    {
        TGameRun first(disk);
        ASSERT_TRUE(first.Form->StartedAlone());
        first.Form->Host().Settings().Sound = false;
        first.AddResult(900, "First");
        first.End();
        EXPECT_TRUE(first.Boxes.empty());
    }
    const auto before = disk.Snapshot();
    const std::string ini = ReadBytes(disk.File("faults_tests.ini"));
    ASSERT_NE(ini.find("Sound=0"), std::string::npos);
    ASSERT_FALSE(ReadBytes(disk.File("scores.dat")).empty());

    {
        TGameRun second(disk);
        ASSERT_TRUE(second.Form->StartedAlone());
        EXPECT_FALSE(second.Form->Host().Settings().Sound);
        second.Form->Host().Settings().Sound = true;
        second.Form->Host().Settings().SaturationSkin = 33;
        second.AddResult(1900, "Second");
        if (const auto why = disk.Apply(GetParam(), ini.size())) {
            if (disk.OwnDisk()) FAIL() << *why;
            GTEST_SKIP() << *why;
        }
        second.End();
        disk.Lift();
        // Each file the run could not keep is named, the results first.
        const std::vector<std::pair<TMsgKind, std::string>> expected = {
            {TMsgKind::Error, "Ошибка записи файла scores.dat."},
            {TMsgKind::Error, "Ошибка записи файла faults_tests.ini."}};
        EXPECT_EQ(second.Boxes, expected);
    }
    EXPECT_TRUE(ReadBytes(disk.File("faults_tests.ini")) == ini) << "the settings changed";
    EXPECT_EQ(Changes(before, disk.Snapshot()), std::vector<std::string>{});

    // The next run finds the earlier run's settings and results, and saves
    // its own.
    {
        TGameRun third(disk);
        EXPECT_FALSE(third.Form->Host().Settings().Sound);
        EXPECT_EQ(third.Form->HallOfFame().Results().Table(0)[0].Name, "First");
        EXPECT_EQ(third.Form->HallOfFame().Results().Table(0)[1].Score, 0);
        third.Form->Host().Settings().Sound = true;
        third.AddResult(2900, "Third");
        third.End();
        EXPECT_TRUE(third.Boxes.empty());
    }
    const std::string saved = ReadBytes(disk.File("faults_tests.ini"));
    EXPECT_NE(saved.find("Sound=1"), std::string::npos);
    TResults back;
    ASSERT_EQ(back.LoadResults(QString::fromStdString(disk.File("scores.dat"))).State,
              TResultsFileState::Loaded);
    EXPECT_EQ(back.Table(0)[0].Name, "Third");
}

INSTANTIATE_TEST_SUITE_P(Faults, CloseOnABadDisk,
                         ::testing::Values(TFault::DiskFull, TFault::ReadOnlyFolder),
                         [](const auto& test) { return std::string(FaultName(test.param)); });

}  // namespace
}  // namespace brikolo::faults
