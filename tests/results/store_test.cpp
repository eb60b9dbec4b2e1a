#include <gtest/gtest.h>

#include "results/store.h"
#include "tests/support/files.h"

namespace brikolo::site {
namespace {

TIntakeEntry Entry(int table, const std::string& name, std::int32_t score, bool cheat = false) {
    TIntakeEntry e;
    e.Table = table;
    e.Name = name;
    e.Score = score;
    e.Cheat = cheat;
    e.Message = "msg " + name;
    e.City = "town";
    return e;
}

TSubmission Mail(std::vector<TIntakeEntry> entries, std::int64_t when = 1'700'000'000) {
    TSubmission s;
    s.Received = when;
    s.Via = "smtp";
    s.Peer = "127.0.0.1";
    s.Sender = "p@example.org";
    s.Entries = std::move(entries);
    return s;
}

class Store : public ::testing::Test {
  protected:
    void SetUp() override {
        Db = OpenSqliteStore(Folder.File("results.db"));
        Db->Migrate();
    }
    std::vector<std::string> Names(int table) {
        std::vector<std::string> names;
        for (const TStoredEntry& e : Db->Ranked(table, 0, 100)) names.push_back(e.Entry.Name);
        return names;
    }
    testing_support::TTempFolder Folder{"results-store"};
    std::unique_ptr<TStore> Db;
};

TEST_F(Store, AResentFileAddsNothingTwice) {
    const auto first = Mail({Entry(0, "Ann", 500), Entry(0, "Bob", 400), Entry(1, "Cy", 900)});
    EXPECT_EQ(Db->Record({first}), std::vector<int>{3});
    // The same file again, and once more with one new result in it.
    auto again = first;
    again.Entries.push_back(Entry(0, "Dee", 450));
    EXPECT_EQ(Db->Record({first, again}), (std::vector<int>{0, 1}));
    EXPECT_EQ(Db->EntryCount(), 4);
    EXPECT_EQ(Db->RankedCount(ClassicTable), 3);
    EXPECT_EQ(Db->RankedCount(BigTable), 1);
}

TEST_F(Store, TheSameNameAndScoreWithAnotherMessageIsAnotherEntry) {
    auto other = Entry(0, "Ann", 500);
    other.Message = "another game";
    Db->Record({Mail({Entry(0, "Ann", 500), other})});
    EXPECT_EQ(Db->RankedCount(ClassicTable), 2);
}

TEST_F(Store, RanksByScoreWithTheEarlierOfEqualScoresAbove) {
    Db->Record({Mail({Entry(0, "Low", 100), Entry(0, "First", 300)})});
    Db->Record({Mail({Entry(0, "Second", 300), Entry(0, "Top", 900)})});
    EXPECT_EQ(Names(ClassicTable), (std::vector<std::string>{"Top", "First", "Second", "Low"}));
    const auto page = Db->Ranked(ClassicTable, 1, 2);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].Rank, 2);
    EXPECT_EQ(page[1].Rank, 3);
    EXPECT_EQ(page[1].Entry.Name, "Second");
}

TEST_F(Store, TheOwnTableAndHelpedGamesAreKeptButNotRanked) {
    Db->Record(
        {Mail({Entry(2, "Own", 5000), Entry(0, "Cheat", 9000, true), Entry(0, "Fair", 10)})});
    EXPECT_EQ(Db->EntryCount(), 3);
    EXPECT_EQ(Names(ClassicTable), std::vector<std::string>{"Fair"});
    EXPECT_EQ(Db->RankedCount(ClassicTable), 1);
}

TEST_F(Store, ThresholdIsTheScoreAtPlaceNOrZeroWhileShorter) {
    struct TCase {
        int Entries;
        int N;
        std::int32_t Expected;
    };
    // Scores 10, 20, ... : place n holds 10 * (count - n + 1).
    for (const TCase c :
         {TCase{0, 3, 0}, TCase{2, 3, 0}, TCase{3, 3, 10}, TCase{5, 3, 30}, TCase{5, 1, 50}}) {
        const testing_support::TTempFolder folder("results-threshold");
        auto db = OpenSqliteStore(folder.File("t.db"));
        db->Migrate();
        std::vector<TIntakeEntry> entries;
        for (int i = 1; i <= c.Entries; ++i)
            entries.push_back(Entry(1, "P" + std::to_string(i), 10 * i));
        db->Record({Mail(entries)});
        EXPECT_EQ(TopThreshold(*db, BigTable, c.N), c.Expected)
            << c.Entries << " entries, top " << c.N;
        EXPECT_EQ(TopThreshold(*db, ClassicTable, c.N), 0);
    }
}

TEST_F(Store, HidingTakesAnEntryOutOfTheRankingAndShowingPutsItBack) {
    Db->Record({Mail({Entry(0, "Ann", 500), Entry(0, "Bob", 400)})});
    const std::int64_t ann = Db->Ranked(ClassicTable, 0, 1)[0].Id;
    EXPECT_TRUE(Db->SetHidden(ann, true));
    EXPECT_TRUE(Db->SetHidden(ann, true));  // twice changes nothing more
    EXPECT_EQ(Names(ClassicTable), std::vector<std::string>{"Bob"});
    EXPECT_EQ(Db->RankedCount(ClassicTable), 1);
    EXPECT_TRUE(Db->PlayerEntries("Ann", 10).empty());
    EXPECT_TRUE(Db->SetHidden(ann, false));
    EXPECT_EQ(Names(ClassicTable), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(Db->RankedCount(ClassicTable), 2);
    EXPECT_FALSE(Db->SetHidden(ann + 100, true));
}

TEST_F(Store, APlayersPageRanksEachEntryInItsTable) {
    Db->Record({Mail({Entry(0, "Ann", 500), Entry(0, "Bob", 700), Entry(1, "Ann", 50),
                      Entry(1, "Zed", 60), Entry(2, "Ann", 9999)})});
    const auto ann = Db->PlayerEntries("Ann", 10);
    ASSERT_EQ(ann.size(), 2u);  // the own table is not shown
    EXPECT_EQ(ann[0].Entry.Table, ClassicTable);
    EXPECT_EQ(ann[0].Rank, 2);
    EXPECT_EQ(ann[1].Entry.Table, BigTable);
    EXPECT_EQ(ann[1].Rank, 2);
}

TEST_F(Store, TextsAreBoundNeverSpliced) {
    const std::string hostile = "x'); DROP TABLE entries; --";
    Db->Record({Mail({Entry(0, hostile, 5)})});
    EXPECT_EQ(Names(ClassicTable), std::vector<std::string>{hostile});
    EXPECT_EQ(Db->PlayerEntries(hostile, 5).size(), 1u);
    EXPECT_EQ(Db->MailsFromSender("' OR 1=1 --", 0), 0);
}

TEST_F(Store, CountsMailsOfASenderAndAPeerSinceAMoment) {
    auto refused = Mail({}, 1000);
    refused.Refusal = TRefusal::BadHex;
    Db->Record({Mail({}, 100), refused, Mail({}, 2000)});
    EXPECT_EQ(Db->MailsFromSender("p@example.org", 0), 3);
    EXPECT_EQ(Db->MailsFromSender("p@example.org", 1000), 2);
    EXPECT_EQ(Db->MailsFromPeer("127.0.0.1", 2000), 1);
    EXPECT_EQ(Db->MailsFromPeer("10.0.0.1", 0), 0);
}

TEST_F(Store, MigratingTwiceKeepsTheData) {
    Db->Record({Mail({Entry(0, "Ann", 500)})});
    auto again = OpenSqliteStore(Folder.File("results.db"));
    again->Migrate();
    EXPECT_EQ(again->EntryCount(), 1);
}

TEST_F(Store, ExportGivesEveryEntryOnce) {
    std::vector<TIntakeEntry> many;
    for (int i = 0; i < 2500; ++i) many.push_back(Entry(i % 3, "P" + std::to_string(i), i + 1));
    Db->Record({Mail(many)});
    int seen = 0;
    std::int64_t last = 0;
    Db->Export([&](const TStoredEntry& e) {
        EXPECT_GT(e.Id, last);
        last = e.Id;
        ++seen;
    });
    EXPECT_EQ(seen, 2500);
}

}  // namespace
}  // namespace brikolo::site

namespace brikolo::site {
namespace {

TEST(StoreGeneration, GrowsWithWhatThePagesShowAndOnlyThen) {
    testing_support::TTempFolder folder("results-generation");
    auto db = OpenSqliteStore(folder.File("g.db"));
    db->Migrate();
    TSubmission mail;
    mail.Via = "smtp";
    TIntakeEntry e;
    e.Name = "Ann";
    e.Score = 10;
    mail.Entries = {e};
    const std::int64_t start = db->Generation();
    db->Record({mail});
    const std::int64_t afterNew = db->Generation();
    EXPECT_GT(afterNew, start);
    db->Record({mail});  // sent again: nothing new to show
    EXPECT_EQ(db->Generation(), afterNew);
    TSubmission refused = mail;
    refused.Refusal = TRefusal::BadSums;
    refused.Entries.clear();
    db->Record({refused});
    EXPECT_EQ(db->Generation(), afterNew);
    const std::int64_t id = db->Ranked(ClassicTable, 0, 1).at(0).Id;
    db->SetHidden(id, true);
    EXPECT_GT(db->Generation(), afterNew);
}

}  // namespace
}  // namespace brikolo::site

namespace brikolo::site {
namespace {

TEST(StoreUrl, APasswordIsNeverShown) {
    const std::pair<std::string, std::string> cases[] = {
        {"postgresql://brikolo:s3cret@db.example:5432/fame",
         "postgresql://brikolo:***@db.example:5432/fame"},
        {"postgresql://brikolo@db.example/fame", "postgresql://brikolo@db.example/fame"},
        {"postgresql://db.example:5432/fame", "postgresql://db.example:5432/fame"},
        {"postgresql://u:p@ss@host/db", "postgresql://u:***@host/db"},
        {"sqlite:/var/lib/brikolo-results/results.db",
         "sqlite:/var/lib/brikolo-results/results.db"},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(ShownUrl(url), shown) << url;
}

}  // namespace
}  // namespace brikolo::site
