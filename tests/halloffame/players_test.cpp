// "players.dat": the players known to the game.
#include "halloffame/players.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "halloffame/codepage.h"

namespace brikolo {
namespace {

// Turns a UTF-8 literal into CP1251 bytes, the form TPlayers keeps, so Cyrillic names compare as
// stored.
std::string W(const char* utf8) {
    return ToCp1251(QString::fromUtf8(utf8)).value();
}

std::vector<std::string> Names(const TPlayers& p) {
    return p.Names();
}

// Input order does not matter: lines come out sorted by name. Player splits a line into fields
// with Face as a number. WritePlayers ends every line, the last included, with CRLF.
TEST(PlayersFile, HandWrittenFileLoadsSorted) {
    TPlayers p;
    p.ReadPlayers("bob|hi there|Town|b@x.org|3\r\nAlice|msg|City|a@x.org|12\r\n");
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Lines()[0], "Alice|msg|City|a@x.org|12");
    const TPlayerLine bob = p.Player(1);
    EXPECT_EQ(bob.Name, "bob");
    EXPECT_EQ(bob.Message, "hi there");
    EXPECT_EQ(bob.City, "Town");
    EXPECT_EQ(bob.EMail, "b@x.org");
    EXPECT_EQ(bob.Face, 3);
    EXPECT_EQ(p.WritePlayers(), "Alice|msg|City|a@x.org|12\r\nbob|hi there|Town|b@x.org|3\r\n");
}

// Case is ignored in both alphabets, Latin sorts before Cyrillic, and ёжик falls between Ева and
// жора. The order is therefore alphabetical, not raw CP1251 byte order.
TEST(PlayersFile, SortIgnoresLetterCaseInBothAlphabets) {
    TPlayers p;
    for (const char* n : {"Яна", "андрей", "zed", "Борис", "ёжик", "Ева", "Adam", "жора", "bob"})
        p.AddPlayer(W(n), "", "", "", 0);
    std::vector<std::string> expected;
    for (const char* n : {"Adam", "bob", "zed", "андрей", "Борис", "Ева", "ёжик", "жора", "Яна"})
        expected.push_back(W(n));
    EXPECT_EQ(Names(p), expected);
}

// Only the name field decides: Bob precedes Bobby despite its message zzz. Names that differ only
// in case are neither less than the other.
TEST(PlayersFile, ANameSortsBeforeItsLongerNeighbour) {
    TPlayers p;
    p.AddPlayer("Bobby", "", "", "", 0);
    p.AddPlayer("Bob", "zzz", "", "", 0);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"Bob", "Bobby"}));
    EXPECT_TRUE(PlayerLineLess("Bob|zzz", "bobby|a"));
    EXPECT_FALSE(PlayerLineLess("BOB|x", "bob|x"));
    EXPECT_FALSE(PlayerLineLess("bob|x", "BOB|x"));
}

// Returns the index in sorted order, with Вася at 0 and Петя at 1. The whole name must match with
// the same case; a prefix or another case gives NotFound.
TEST(PlayersFile, FindCountsLetterCase) {
    TPlayers p;
    p.ReadPlayers(W("Петя|a|b|c|1\r\nВася|a|b|c|2\r\n"));
    EXPECT_EQ(p.FindPlayer(W("Петя")), 1);
    EXPECT_EQ(p.FindPlayer(W("Вася")), 0);
    EXPECT_EQ(p.FindPlayer(W("петя")), TPlayers::NotFound);
    EXPECT_EQ(p.FindPlayer("Пет"), TPlayers::NotFound);
}

TEST(PlayersFile, AddReplacesTheSameNameOnly) {
    TPlayers p;
    p.AddPlayer("Ann", "old", "c", "e", 1);
    p.AddPlayer("Ann", "new", "c", "e", 2);
    ASSERT_EQ(p.Count(), 1);
    EXPECT_EQ(p.Lines()[0], "Ann|new|c|e|2");
    // Another letter case is another player.
    p.AddPlayer("ann", "new", "c", "e", 2);
    EXPECT_EQ(p.Count(), 2);
    // The new lower-case ann sorts after the existing Ann.
    EXPECT_EQ(p.FindPlayer("ann"), 1);
}

// A line repeated exactly is dropped on reading, while a line differing only in case is kept.
TEST(PlayersFile, TheSameLineIsKeptOnce) {
    TPlayers p;
    p.ReadPlayers("Ann|a|b|c|1\r\nAnn|a|b|c|1\r\nann|a|b|c|1\r\n");
    EXPECT_EQ(p.Lines(), (std::vector<std::string>{"Ann|a|b|c|1", "ann|a|b|c|1"}));
}

// After one deletion only indexes 0 and 1 exist, so 2 and -1 return false and change nothing.
TEST(PlayersFile, Delete) {
    TPlayers p;
    p.ReadPlayers("a|||\r\nb|||\r\nc|||\r\n");
    EXPECT_TRUE(p.DeletePlayer(1));
    EXPECT_EQ(Names(p), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(p.DeletePlayer(2));
    EXPECT_FALSE(p.DeletePlayer(-1));
    EXPECT_EQ(p.Count(), 2);
}

TEST(PlayersFile, DamagedLines) {
    TPlayers p;
    // Short lines, faces that are no number or no portrait, lone line feeds,
    // blank lines, a line without a name, no break at the end.
    p.ReadPlayers(
        "short\n\r\n\r\n|no|name|here|5\r\nface|m|c|e|x7\rbig|m|c|e|210\r\nneg|m|c|e|-1\r\n"
        "ok|m|c|e|209");
    // The nameless line is dropped. A lone \n and a lone \r each end a line, so short, face and
    // big come out as separate players.
    EXPECT_EQ(Names(p), (std::vector<std::string>{"big", "face", "neg", "ok", "short"}));
    const TPlayerLine s = p.Player(4);
    EXPECT_EQ(s.Message, "");
    EXPECT_EQ(s.EMail, "");
    EXPECT_EQ(s.Face, 0);
    // Sorted indexes are big 0, face 1, neg 2, ok 3, short 4. Faces 210, x7 and -1 read as 0,
    // while 209 is kept.
    EXPECT_EQ(p.Player(0).Face, 0);
    EXPECT_EQ(p.Player(1).Face, 0);
    EXPECT_EQ(p.Player(2).Face, 0);
    EXPECT_EQ(p.Player(3).Face, 209);
    // An index past the end gives an empty line instead of failing.
    EXPECT_EQ(p.Player(99).Name, "");
    // Fields count from 1. A missing third field and an empty one both read as empty, and in
    // a|b|c|d|e|f the sixth field is f.
    EXPECT_EQ(PlayerField("a|b", 3), "");
    EXPECT_EQ(PlayerField("a|b|", 3), "");
    EXPECT_EQ(PlayerField("a||c|d|e|f", 6), "f");
}

// Loading a missing file succeeds with no players and creates nothing; the file appears only when
// SavePlayers runs.
TEST(PlayersFile, RoundTripThroughTheDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath("players.dat");
    TPlayers p;
    EXPECT_TRUE(p.LoadPlayers(path));  // absent until the first player
    EXPECT_EQ(p.Count(), 0);
    EXPECT_FALSE(QFile::exists(path));
    p.AddPlayer(W("Сергей"), W("Всем привет!"), W("Львов"), "s@x.ua", 44);
    p.AddPlayer("Kim", "hi", "Oslo", "k@x.no", 0);
    ASSERT_TRUE(p.SavePlayers(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds the sorted lines, Latin Kim before Cyrillic Сергей, each ended by CRLF.
    EXPECT_EQ(f.readAll().toStdString(),
              "Kim|hi|Oslo|k@x.no|0\r\n" + W("Сергей|Всем привет!|Львов|") + "s@x.ua|44\r\n");
    TPlayers back;
    EXPECT_TRUE(back.LoadPlayers(path));
    EXPECT_EQ(back.Lines(), p.Lines());
    // After saving, the folder holds players.dat and no other file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"players.dat"});
    // Saving into a folder that does not exist fails; the folder is not created.
    EXPECT_FALSE(p.SavePlayers(dir.filePath("none/players.dat")));
}

}  // namespace
}  // namespace brikolo
