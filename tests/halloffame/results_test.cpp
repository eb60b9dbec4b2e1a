// The result tables and "scores.dat".
#include "halloffame/results.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "engine/records.h"

namespace brikolo {
namespace {

// Each int becomes one raw byte. This lets tests write length prefixes and headers by hand.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

// The entry's Sum1 and Sum2 are computed from its name and score, so it reads back without being
// emptied. The other fields are fixed filler.
TResultEntry Entry(std::string name, std::int32_t score, bool cheat = false, int face = 3,
                   int level = 2) {
    TResultEntry e;
    e.Face = face;
    e.Name = std::move(name);
    e.Message = "Привет всем";  // bytes as they stand; only their sum matters here
    e.EMail = "a@b.c";
    e.City = "\xCA\xE8\xE5\xE2";  // Киев
    e.Cheat = cheat;
    e.Level = level;
    e.Score = score;
    e.Sum1 = ResultSum1(e.Name, score);
    e.Sum2 = ResultSum2(e.Sum1);
    return e;
}

// A table with the given scores from the top, names "p1", "p2", ...
TResultTable TableOf(std::vector<std::int32_t> scores) {
    // Positions past scores.size() stay value-initialised and compare equal to TResultEntry{}.
    TResultTable t{};
    for (std::size_t i = 0; i < scores.size(); ++i)
        t[i] = Entry("p" + std::to_string(i + 1), scores[i]);
    return t;
}

// Splits file bytes into records until ReadStringRecord yields nothing.
std::vector<std::string> Records(const std::string& file) {
    std::istringstream in(file);
    std::vector<std::string> out;
    while (auto r = ReadStringRecord(in)) out.push_back(*r);
    return out;
}

// Inverse of Records, so a test can edit single records and rebuild a file from them.
std::string FileOf(const std::vector<std::string>& records) {
    std::ostringstream out;
    for (const std::string& r : records) WriteStringRecord(out, r);
    return out.str();
}

// Reads from memory through ReadResults, so no file on disk is involved.
TResultsLoadReport Read(TResults& r, const std::string& bytes) {
    std::istringstream in(bytes);
    return r.ReadResults(in);
}

TEST(ResultSums, KnownByHand) {
    // "AB" = 65 + 66; 1000 = E8 03 00 00 -> 232 + 3; 366 = 6E 01 -> 110 + 1.
    EXPECT_EQ(ResultSum1("AB", 1000), 366);
    // ResultSum2 adds its argument's four bytes to the argument itself: 110 + 1 + 366 = 477.
    EXPECT_EQ(ResultSum2(366), 477);
    EXPECT_EQ(ResultSum1("", 0), 0);
    EXPECT_EQ(ResultSum2(0), 0);
    // Bytes of -1 are four times 255.
    EXPECT_EQ(ResultSum1("", -1), 1020);
    EXPECT_EQ(ResultSum2(-1), 1019);
    // 32-bit arithmetic wraps: FF FF FF 7F -> 892, plus 2^31 - 1.
    EXPECT_EQ(ResultSum2(2147483647), -2147483648 + 891);
}

TEST(ScoresFile, EmptyTablesAreTheseBytes) {
    // Written by hand: E of "0" is OCVA; an empty text is an empty record;
    // "FALSE" is 5 bytes, so 20 letters.
    TResults r;
    const std::string file = r.WriteResults();
    const std::string zero = Bytes({1, 4}) + "OCVA";
    const std::string empty = Bytes({1, 0});
    // Each record starts with a length class (1 means one length byte follows), then the length,
    // then the bytes. The header record is VAR1.
    ASSERT_EQ(file.substr(0, 6), Bytes({1, 4}) + "VAR1");
    EXPECT_EQ(file.substr(6, 20), zero + zero + empty + empty + empty + empty);
    // Offsets follow from the record sizes. The first flag starts at 6 + 20 = 26, the second at 26
    // + 22 = 48, and the four zeros at 48 + 22 = 70.
    EXPECT_EQ(file.substr(26, 2), Bytes({1, 20}));
    EXPECT_EQ(file.substr(48, 2), Bytes({1, 20}));
    EXPECT_EQ(file.substr(70, 24), zero + zero + zero + zero);
    // The header, then 30 entries of six zeros, four empty texts and two flags.
    EXPECT_EQ(file.size(), 6u + 30u * (6 * 6 + 4 * 2 + 2 * 22));
    EXPECT_EQ(DecodeText(file.substr(28, 20)), "FALSE");
}

// A raw CP1251 name, the cheat flag, face 209, level 8, the Sent flag, the widest score and a
// 25-letter name must all survive writing and reading, with no entry emptied.
TEST(ScoresFile, NewFormRoundTrips) {
    TResults r;
    r.Table(0) = TableOf({900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    r.Table(0)[1] = Entry("\xC2\xEE\xE2\xE0 \xCF\xE5\xF2\xF0\xEE\xE2", 800, true, 209, 8);
    r.Table(0)[1].Sent = true;
    r.Table(1) = TableOf({9999999, 1});
    r.Table(2)[0] = Entry(std::string(25, 'W'), 123456, false, 0, 0);
    TResults back;
    const TResultsLoadReport report = Read(back, r.WriteResults());
    EXPECT_EQ(report.State, TResultsFileState::Loaded);
    EXPECT_EQ(report.EntriesEmptied, 0);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(back.Table(t), r.Table(t)) << "table " << t;
}

// The table survives a save and load through a real file.
TEST(ScoresFile, SavedAndLoadedThroughTheDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath("scores.dat");
    TResults r;
    r.Table(1) = TableOf({70, 60, 50});
    ASSERT_TRUE(r.SaveResults(path));
    TResults back;
    EXPECT_EQ(back.LoadResults(path).State, TResultsFileState::Loaded);
    EXPECT_EQ(back.Table(1), r.Table(1));

    // Saving again replaces the file whole.
    r.Table(1) = TableOf({5});
    ASSERT_TRUE(r.SaveResults(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes on disk equal WriteResults exactly, and only scores.dat is left in the folder
    // afterwards.
    EXPECT_EQ(f.readAll().toStdString(), r.WriteResults());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"scores.dat"});
}

// SaveResults returns false for a missing parent folder and also when a folder stands at the
// target name; that folder is left untouched.
TEST(ScoresFile, AFailedSaveSaysSo) {
    QTemporaryDir dir;
    TResults r;
    EXPECT_FALSE(r.SaveResults(dir.filePath("no/such/folder/scores.dat")));
    // A folder where the file should be is left as it is.
    ASSERT_TRUE(QDir(dir.path()).mkdir("scores.dat"));
    EXPECT_FALSE(r.SaveResults(dir.filePath("scores.dat")));
    EXPECT_TRUE(QFileInfo(dir.filePath("scores.dat")).isDir());
}

// An absent path and a folder path both report Missing. Either way, tables that held data before
// the load are cleared.
TEST(ScoresFile, MissingOrNotAFileEmptiesTheTables) {
    QTemporaryDir dir;
    TResults r;
    r.Table(0) = TableOf({5});
    EXPECT_EQ(r.LoadResults(dir.filePath("scores.dat")).State, TResultsFileState::Missing);
    EXPECT_EQ(r.Table(0), TResultTable{});
    r.Table(0) = TableOf({5});
    EXPECT_EQ(r.LoadResults(dir.path()).State, TResultsFileState::Missing);
    EXPECT_EQ(r.Table(0), TResultTable{});
}

TEST(ScoresFile, OlderFormLoadsUnsentAtLevelZero) {
    // Ten items per entry: no sent flag, no level.
    std::vector<std::string> recs = {"VAR"};
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 10; ++i) {
            // Only the first two entries of each table carry names, with scores 1000 and 999. The
            // rest are nameless with score 0, and every sum is computed to match.
            const std::string name = i < 2 ? "old" + std::to_string(t) + std::to_string(i) : "";
            const std::int32_t score = i < 2 ? 1000 - i : 0;
            const std::int32_t s1 = ResultSum1(name, score);
            // Entry 1 stores the cheat flag as lowercase true and entry 0 as FALSE.
            for (const std::string& item :
                 {std::to_string(i), std::string("0"), name, std::string("msg"), std::string("e@x"),
                  std::string("city"), std::string(i == 1 ? "true" : "FALSE"),
                  std::to_string(score), std::to_string(s1), std::to_string(ResultSum2(s1))})
                recs.push_back(EncodeText(item));
        }
    TResults r;
    const TResultsLoadReport report = Read(r, FileOf(recs));
    ASSERT_EQ(report.State, TResultsFileState::Loaded);
    EXPECT_EQ(report.EntriesEmptied, 0);
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(r.Table(t)[0].Name, "old" + std::to_string(t) + "0");
        EXPECT_EQ(r.Table(t)[1].Score, 999);
        EXPECT_TRUE(r.Table(t)[1].Cheat);  // read in capitals
        EXPECT_FALSE(r.Table(t)[0].Cheat);
        EXPECT_EQ(r.Table(t)[1].Face, 1);
        for (const TResultEntry& e : r.Table(t)) {
            EXPECT_FALSE(e.Sent);
            EXPECT_EQ(e.Level, 0);
        }
    }
    // Written back, it takes the new form.
    EXPECT_EQ(Records(r.WriteResults()).front(), "VAR1");
    EXPECT_EQ(Records(r.WriteResults()).size(), 1u + 30u * 12u);
}

// The header must match exactly, case included. var1, VAR2, SAVE and an empty header are all
// refused, and every table is emptied, including table 2, which held data before.
TEST(ScoresFile, UnknownHeaderEmptiesEverything) {
    TResults good;
    good.Table(0) = TableOf({10});
    auto recs = Records(good.WriteResults());
    for (const char* header : {"var1", "VAR2", "SAVE", ""}) {
        recs[0] = header;
        TResults r;
        r.Table(2) = TableOf({1});
        EXPECT_EQ(Read(r, FileOf(recs)).State, TResultsFileState::BadHeader) << header;
        for (int t = 0; t < 3; ++t) EXPECT_EQ(r.Table(t), TResultTable{}) << header;
    }
}

TEST(ScoresFile, ChangedNameLetterEmptiesOnlyThatEntry) {
    TResults r;
    r.Table(0) = TableOf({50, 40, 30});
    auto recs = Records(r.WriteResults());
    // Table 0, entry 1 (second), item 2 (name).
    std::string& name = recs[1 + 12 * 1 + 2];
    ASSERT_EQ(DecodeText(name), "p2");
    // Swaps the first encoded byte for another letter, so the decoded name changes while the
    // record keeps its length.
    name[0] = name[0] == 'A' ? 'B' : 'A';
    TResults back;
    const TResultsLoadReport report = Read(back, FileOf(recs));
    EXPECT_EQ(report.State, TResultsFileState::Loaded);
    EXPECT_EQ(report.EntriesEmptied, 1);
    EXPECT_EQ(back.Table(0)[0], r.Table(0)[0]);
    EXPECT_EQ(back.Table(0)[1], r.Table(0)[2]);  // the empty entry sorted below
    // The emptied entry has score 0, so sorting moves p3 (30) above it.
    EXPECT_EQ(back.Table(0)[2], TResultEntry{});
}

// Table 1 entry 0 starts at record 1 + 10 × 12 = 121. Each case overwrites one item there: changed
// numbers, a non-number, 1e3 or an empty text. Every case must empty that entry and only it.
TEST(ScoresFile, EachSumGuardsTheEntry) {
    TResults r;
    r.Table(1) = TableOf({500});
    struct Case {
        int item;
        std::string value;
    } cases[] = {{9, "501"}, {10, "1"}, {11, "1"}, {0, "x"}, {8, "1e3"}, {9, ""}};
    for (const Case& c : cases) {
        auto recs = Records(r.WriteResults());
        recs[1 + 120 + static_cast<std::size_t>(c.item)] = EncodeText(c.value);
        TResults back;
        const TResultsLoadReport report = Read(back, FileOf(recs));
        EXPECT_EQ(report.EntriesEmptied, 1) << c.item << " " << c.value;
        EXPECT_EQ(back.Table(1)[0], TResultEntry{}) << c.item << " " << c.value;
    }
}

// Face 5000 is written as it is. On reading it becomes 0 without emptying the entry, and the score
// is kept.
TEST(ScoresFile, FacesOutsideThePictureShowTheFirst) {
    TResults r;
    r.Table(0)[0] = Entry("x", 10, false, 5000);
    TResults back;
    EXPECT_EQ(Read(back, r.WriteResults()).EntriesEmptied, 0);
    EXPECT_EQ(back.Table(0)[0].Face, 0);
    EXPECT_EQ(back.Table(0)[0].Score, 10);
}

TEST(ScoresFile, LongTextsAreCutToTheirFields) {
    // Sums over the cut name hold, as the older program computed them.
    const std::string longName(40, 'N');
    // The sums are taken before the name is lengthened to 40 letters.
    TResultEntry e = Entry(longName.substr(0, 25), 77);
    e.Name = longName;
    e.Message = std::string(70, 'm');
    e.EMail = std::string(70, 'e');
    e.City = std::string(70, 'c');
    TResults r;
    r.Table(0)[0] = e;
    TResults back;
    EXPECT_EQ(Read(back, r.WriteResults()).EntriesEmptied, 0);
    const TResultEntry& b = back.Table(0)[0];
    // Reading cuts the name to 25 bytes, message and city to 50, and e-mail to 40. The entry still
    // passes its sums.
    EXPECT_EQ(b.Name, std::string(25, 'N'));
    EXPECT_EQ(b.Message.size(), 50u);
    EXPECT_EQ(b.EMail.size(), 40u);
    EXPECT_EQ(b.City.size(), 50u);
}

// Every prefix of a valid file, from 0 bytes to one byte short, must read as Truncated. All tables
// must stay empty, including table 1, which was filled beforehand; the loop stops at the first
// failing length.
TEST(ScoresFile, TruncatedAnywhereIsRefusedWhole) {
    TResults r;
    r.Table(0) = TableOf({9, 8, 7, 6, 5, 4, 3, 2, 1});
    r.Table(2) = TableOf({123});
    const std::string file = r.WriteResults();
    for (std::size_t n = 0; n < file.size(); ++n) {
        TResults back;
        back.Table(1) = TableOf({1});
        const TResultsLoadReport report = Read(back, file.substr(0, n));
        ASSERT_EQ(report.State, TResultsFileState::Truncated) << n;
        for (int t = 0; t < 3; ++t) ASSERT_EQ(back.Table(t), TResultTable{}) << n;
    }
}

TEST(ScoresFile, HugeLengthsDoNotHurt) {
    // A length class of 4 with a huge length reads as an empty text, its bytes
    // unread; what follows is then garbage, which must only cost entries.
    std::string file = Bytes({1, 4}) + "VAR1" + Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F});
    file += std::string(5000, '\x01');
    TResults r;
    const TResultsLoadReport report = Read(r, file);
    // The header was read, so the state is Loaded, yet no entry survives the garbage that follows.
    EXPECT_EQ(report.State, TResultsFileState::Loaded);
    for (int t = 0; t < 3; ++t)
        for (const TResultEntry& e : r.Table(t)) EXPECT_EQ(e, TResultEntry{});
}

// TableOf names by input order, so after the descending sort p5 (50) is on top. Empty positions
// score 0 and fill the bottom.
TEST(ScoresFile, TablesAreSortedWhenRead) {
    TResults r;
    r.Table(0) = TableOf({10, 30, 20, 0, 50});
    TResults back;
    Read(back, r.WriteResults());
    std::vector<std::int32_t> scores;
    for (const TResultEntry& e : back.Table(0)) scores.push_back(e.Score);
    EXPECT_EQ(scores, (std::vector<std::int32_t>{50, 30, 20, 10, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(back.Table(0)[0].Name, "p5");
}

// A score must beat the lowest of the ten. On empty tables 1 qualifies and 0 does not; on a full
// table 100 ties the tenth and fails while 101 passes. Tables 3 and -1 never qualify.
TEST(Results, QualifiesAtTheTablesEdge) {
    TResults r;
    EXPECT_TRUE(r.Qualifies(0, 1));
    EXPECT_FALSE(r.Qualifies(0, 0));
    r.Table(1) = TableOf({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
    EXPECT_FALSE(r.Qualifies(1, 100));
    EXPECT_TRUE(r.Qualifies(1, 101));
    EXPECT_FALSE(r.Qualifies(3, 5000));
    EXPECT_FALSE(r.Qualifies(-1, 5000));

    // Returns the position taken: 101 lands at 9 and pushes 100 off. A score that does not fit
    // returns 10 and leaves new at position 9.
    EXPECT_EQ(r.InsertResult(1, 101, 4, 7, "new", "m", "e", "c", false), 9);
    EXPECT_EQ(r.Table(1)[9].Name, "new");
    EXPECT_EQ(r.Table(1)[8].Score, 200);
    EXPECT_EQ(r.InsertResult(1, 100, 4, 7, "late", "m", "e", "c", false), 10);
    EXPECT_EQ(r.Table(1)[9].Name, "new");
}

// An equal score goes below the entries already there. The new 300 lands at position 3, after both
// 300s, and p4 moves down to 4.
TEST(Results, InsertPlacesBelowEqualScoresAndShiftsDown) {
    TResults r;
    r.Table(0) = TableOf({500, 300, 300, 100});
    EXPECT_EQ(r.InsertResult(0, 300, 6, 12, "third", "hello", "me@x", "town", true), 3);
    const TResultEntry& e = r.Table(0)[3];
    EXPECT_EQ(e.Name, "third");
    EXPECT_EQ(e.Face, 12);
    EXPECT_EQ(e.Level, 6);
    EXPECT_TRUE(e.Cheat);
    // A fresh entry is never Sent, and its sums come from its name and score.
    EXPECT_FALSE(e.Sent);
    EXPECT_EQ(e.Message, "hello");
    EXPECT_EQ(e.EMail, "me@x");
    EXPECT_EQ(e.City, "town");
    EXPECT_EQ(e.Sum1, ResultSum1("third", 300));
    EXPECT_EQ(e.Sum2, ResultSum2(e.Sum1));
    EXPECT_EQ(r.Table(0)[4].Name, "p4");
    EXPECT_EQ(r.Table(0)[2].Name, "p3");
    EXPECT_EQ(r.InsertResult(0, 1000, 0, 0, "top", "", "", "", false), 0);
    EXPECT_EQ(r.Table(0)[1].Name, "p1");
}

// Texts are cut as on reading, to 25, 50, 40 and 50 bytes, and face 999 becomes 0. Sum1 is taken
// over the cut name.
TEST(Results, InsertCutsTextsToTheirFields) {
    TResults r;
    r.InsertResult(2, 5, 0, 999, std::string(30, 'n'), std::string(60, 'm'), std::string(60, 'e'),
                   std::string(60, 'c'), false);
    const TResultEntry& e = r.Table(2)[0];
    EXPECT_EQ(e.Name.size(), 25u);
    EXPECT_EQ(e.Message.size(), 50u);
    EXPECT_EQ(e.EMail.size(), 40u);
    EXPECT_EQ(e.City.size(), 50u);
    EXPECT_EQ(e.Face, 0);
    EXPECT_EQ(e.Sum1, ResultSum1(e.Name, 5));
}

TEST(Results, ClearLowerPositions) {
    TResults r;
    r.Table(0) = TableOf({3, 2, 1});
    const TResultTable before = r.Table(0);
    // With only three entries, table 0 is left as it was and the call returns false.
    EXPECT_FALSE(r.ClearLowerPositions(0));
    EXPECT_EQ(r.Table(0), before);

    r.Table(1) = TableOf({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    r.Table(1)[5].Sent = true;
    // Table 1 keeps positions 0 to 2 and empties 3 to 9, including the Sent entry at 5.
    EXPECT_TRUE(r.ClearLowerPositions(1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.Table(1)[static_cast<std::size_t>(i)].Score, 10 - i);
    for (int i = 3; i < 10; ++i) EXPECT_EQ(r.Table(1)[static_cast<std::size_t>(i)], TResultEntry{});
    EXPECT_FALSE(r.ClearLowerPositions(7));
}

TEST(Results, SendingSupport) {
    TResults r;
    r.Table(0) = TableOf({10, 9, 8});
    r.Table(0)[0].Sent = true;
    // Entries marked Sent are skipped, so 9 is returned once the top 10 is marked. The result is 0
    // when none remain or the table index is out of range.
    EXPECT_EQ(r.BestUnsentScore(0), 9);
    EXPECT_TRUE(r.AnyUnsent());
    r.MarkAllSent();
    EXPECT_FALSE(r.AnyUnsent());
    EXPECT_EQ(r.BestUnsentScore(0), 0);
    EXPECT_EQ(r.BestUnsentScore(1), 0);
    // The own table takes no part in sending.
    for (const TResultEntry& e : r.Table(2)) EXPECT_FALSE(e.Sent);
    EXPECT_FALSE(r.AnyUnsent());
    r.Table(1)[9].Sent = false;  // an empty entry counts
    EXPECT_TRUE(r.AnyUnsent());
    EXPECT_EQ(r.BestUnsentScore(7), 0);
}

TEST(Results, SortExchangesLowerAboveHigher) {
    TResultTable t = TableOf({5, 7, 7, 0, 9});
    // The table is sorted by descending score: 9, 7, 7, 5, 0.
    SortResultTable(t);
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) names.push_back(t[static_cast<std::size_t>(i)].Name);
    // The exchange is not stable: the two sevens change places.
    EXPECT_EQ(names, (std::vector<std::string>{"p5", "p3", "p2", "p1", "p4"}));
}

// ---- keeping a damaged original aside

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes, so a missing copy compares unequal to any
    // damaged content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Lists, in name order, the files named like kept-aside copies; folders are left out by
// QDir::Files.
QStringList Aside(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList({QStringLiteral("scores.dat.damaged*")}, QDir::Files, QDir::Name);
}

// Files that lose results on reading, each as the bytes of a good file changed.
struct TDamage {
    const char* What;
    std::function<std::string(const std::string& good)> Make;
};

// Each damage starts from GoodFile's bytes. The first two replace the header's 2-byte length
// prefix and the third its 4 letters. The fourth halves the file, and the fifth alters the name at
// record 1 + 2, entry 0 of table 0.
std::vector<TDamage> Damages() {
    return {
        {"first length field points past the header",
         [](const std::string& good) {
             return Bytes({1, 3}) + good.substr(2);
         }},
        {"first length field huge",
         [](const std::string& good) {
             return Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F}) + good.substr(2);
         }},
        {"unknown header",
         [](const std::string& good) {
             return Bytes({1, 4}) + "JUNK" + good.substr(6);
         }},
        {"ends inside the tables",
         [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"one name letter changed",
         [](const std::string& good) {
             auto recs = Records(good);
             std::string& name = recs[1 + 2];
             name[0] = name[0] == 'A' ? 'B' : 'A';
             return FileOf(recs);
         }},
    };
}

// Table 2 stays empty, so inserts in the tests land at its top.
std::string GoodFile() {
    TResults r;
    r.Table(0) = TableOf({900, 800, 700});
    r.Table(1) = TableOf({50});
    return r.WriteResults();
}

TEST(ResultsFile, DamagedOriginalIsCopiedAsideOnceBeforeItIsReplaced) {
    for (const TDamage& d : Damages()) {
        SCOPED_TRACE(d.What);
        QTemporaryDir dir;
        const QString path = dir.filePath("scores.dat");
        const std::string damaged = d.Make(GoodFile());
        WriteFile(path, damaged);

        TResultsFile file(path);
        const TResultsLoadReport report = file.Load();
        // Either the load failed or it emptied entries; both mark the original as at risk.
        ASSERT_TRUE(report.State != TResultsFileState::Loaded || report.EntriesEmptied > 0);
        EXPECT_TRUE(file.OriginalAtRisk());
        // Reading alone writes nothing.
        EXPECT_TRUE(Aside(dir).isEmpty());
        EXPECT_EQ(ReadFile(path).toStdString(), damaged);

        file.Results().InsertResult(2, 4321, 1, 5, "new", "", "", "", false);
        // The first Save copies the untouched damaged bytes to scores.dat.damaged and then
        // replaces scores.dat.
        ASSERT_TRUE(file.Save());
        ASSERT_EQ(Aside(dir), QStringList{"scores.dat.damaged"});
        EXPECT_EQ(file.KeptAside(), dir.filePath("scores.dat.damaged"));
        EXPECT_EQ(ReadFile(file.KeptAside()).toStdString(), damaged);
        TResults back;
        ASSERT_EQ(back.LoadResults(path).State, TResultsFileState::Loaded);
        EXPECT_EQ(back.Table(2)[0].Score, 4321);

        // The original is safe: later writes in the same run keep no more copies.
        file.Results().InsertResult(2, 5000, 1, 5, "newer", "", "", "", false);
        ASSERT_TRUE(file.Save());
        EXPECT_EQ(Aside(dir).size(), 1);
        EXPECT_EQ(ReadFile(file.KeptAside()).toStdString(), damaged);

        // The next run reads a sound file and keeps nothing aside.
        TResultsFile next(path);
        // A new TResultsFile over the now sound file empties nothing, so its Save keeps no further
        // copy.
        EXPECT_EQ(next.Load().EntriesEmptied, 0);
        EXPECT_FALSE(next.OriginalAtRisk());
        ASSERT_TRUE(next.Save());
        EXPECT_EQ(Aside(dir).size(), 1);
    }
}

// A missing file and a sound one both leave OriginalAtRisk false, so Save makes no copy and
// KeptAside stays empty.
TEST(ResultsFile, SoundOrMissingFilesAreNeverCopied) {
    QTemporaryDir dir;
    const QString path = dir.filePath("scores.dat");
    TResultsFile missing(path);
    EXPECT_EQ(missing.Load().State, TResultsFileState::Missing);
    EXPECT_FALSE(missing.OriginalAtRisk());
    ASSERT_TRUE(missing.Save());
    WriteFile(path, GoodFile());
    TResultsFile sound(path);
    EXPECT_EQ(sound.Load().State, TResultsFileState::Loaded);
    EXPECT_FALSE(sound.OriginalAtRisk());
    ASSERT_TRUE(sound.Save());
    EXPECT_TRUE(Aside(dir).isEmpty());
    EXPECT_TRUE(sound.KeptAside().isEmpty());
}

// Copy names are tried as scores.dat.damaged, then damaged2, damaged3 and so on. An existing file,
// a folder and a link are all skipped, so the copy lands at damaged4.
TEST(ResultsFile, EarlierCopiesAreNeverReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("scores.dat");
    const std::string first = Bytes({1, 4}) + "JUNK";
    const std::string second = Bytes({1, 4}) + "XXXX";
    WriteFile(dir.filePath("scores.dat.damaged"), first);
    // A folder and a link at the next names are stepped over, not written through.
    ASSERT_TRUE(QDir(dir.path()).mkdir("scores.dat.damaged2"));
    const QString target = dir.filePath("elsewhere");
    // The link points at a path that does not exist; the final check shows nothing was created
    // through it.
    ASSERT_TRUE(QFile::link(target, dir.filePath("scores.dat.damaged3")));
    WriteFile(path, second);
    TResultsFile file(path);
    file.Load();
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(file.KeptAside(), dir.filePath("scores.dat.damaged4"));
    EXPECT_EQ(ReadFile(file.KeptAside()).toStdString(), second);
    EXPECT_EQ(ReadFile(dir.filePath("scores.dat.damaged")).toStdString(), first);
    EXPECT_FALSE(QFile::exists(target));
}

TEST(ResultsFile, NoCopyNoWrite) {
    // A copy that cannot be made leaves the original where it is, unreplaced,
    // and names the file that could not be written.
    QTemporaryDir dir;
    const QString path = dir.filePath("scores.dat");
    const std::string damaged = Bytes({1, 4}) + "JUNK";
    WriteFile(path, damaged);
    TResultsFile file(path);
    file.Load();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir("scores.dat"));  // no longer a file to copy
    EXPECT_FALSE(file.Save());
    // FailedPath names the copy that could not be made, not scores.dat.
    EXPECT_EQ(file.FailedPath(), dir.filePath("scores.dat.damaged"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(Aside(dir).isEmpty());
}

}  // namespace
}  // namespace brikolo
