#include <gtest/gtest.h>

#include <functional>

#include "engine/records.h"
#include "results/intake.h"
#include "tests/results/mails.h"

namespace brikolo::site {
namespace {

using testing_support::Hex;
using testing_support::MailWithBody;
using testing_support::Played;
using testing_support::ResultsMail;
using testing_support::ResultsWith;
using testing_support::ZipOf;

// "Иван" and "Москва" in Windows-1251, as the file holds them.
const std::string Ivan = "\xC8\xE2\xE0\xED";
const std::string Moscow = "\xCC\xEE\xF1\xEA\xE2\xE0";

TResults Sample() {
    return ResultsWith({Played(0, Ivan, 1200, "privet", Moscow, "ivan@example.org", 4),
                        Played(0, "Bob", 800), Played(1, "Ann", 5000, "", "", "", 11),
                        Played(2, "Own", 300)});
}

TEST(Intake, TakesTheMailAsTheGameSendsItWithTextsInUtf8) {
    const TReadMail read = ReadResultsMail(ResultsMail(Sample()));
    ASSERT_EQ(read.Refusal, TRefusal::None);
    ASSERT_EQ(read.Entries.size(), 4u);
    const TIntakeEntry& ivan = read.Entries[0];
    EXPECT_EQ(ivan.Table, ClassicTable);
    EXPECT_EQ(ivan.Name, "Иван");
    EXPECT_EQ(ivan.City, "Москва");
    EXPECT_EQ(ivan.Message, "privet");
    EXPECT_EQ(ivan.EMail, "ivan@example.org");
    EXPECT_EQ(ivan.Score, 1200);
    EXPECT_EQ(ivan.Level, 4);
    EXPECT_EQ(read.Entries[2].Table, BigTable);
    EXPECT_EQ(read.Entries[3].Table, OwnTable);
}

TEST(Intake, ToleratesLineBreaksLowerCaseAndNoFolding) {
    const std::string hex = Hex(ZipOf({{"scores.dat", Sample().WriteResults()}}));
    std::string lower = hex;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& body : {hex, lower, hex.substr(0, 10) + "\n \t" + hex.substr(10)}) {
        const std::string mail = "Subject: x\n\n" + body + "\n";
        EXPECT_EQ(ReadResultsMail(mail).Refusal, TRefusal::None) << body.substr(0, 20);
    }
}

struct THostileCase {
    const char* Name;
    std::function<std::string()> Mail;
    TRefusal Expected;
};

std::string Zipped(const std::string& scores) {
    return MailWithBody(Hex(ZipOf({{"scores.dat", scores}})));
}

class HostileMail : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HostileMail, IsRefusedWithItsReason) {
    const TReadMail read = ReadResultsMail(GetParam().Mail());
    EXPECT_EQ(read.Refusal, GetParam().Expected)
        << "got " << RefusalName(read.Refusal) << ", wanted " << RefusalName(GetParam().Expected);
    EXPECT_TRUE(read.Entries.empty());
}

std::string Good() {
    return Hex(ZipOf({{"scores.dat", Sample().WriteResults()}}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileMail,
    ::testing::Values(
        THostileCase{"NoBlankLine", [] { return std::string("Subject: x\r\n") + Good(); },
                     TRefusal::NoBody},
        THostileCase{"EmptyBody", [] { return MailWithBody(""); }, TRefusal::NoBody},
        THostileCase{"BadHex", [] { return MailWithBody(Good().replace(10, 1, "G")); },
                     TRefusal::BadHex},
        THostileCase{"OddLength", [] { return MailWithBody(Good() + "A"); }, TRefusal::OddLength},
        THostileCase{"NotAZip", [] { return MailWithBody(Hex("just some text")); },
                     TRefusal::NotZip},
        THostileCase{"TwoFiles",
                     [] {
                         const std::string s = Sample().WriteResults();
                         return MailWithBody(Hex(ZipOf({{"scores.dat", s}, {"other.txt", "x"}})));
                     },
                     TRefusal::ZipEntries},
        THostileCase{
            "PathInZip",
            [] {
                return MailWithBody(Hex(ZipOf({{"../scores.dat", Sample().WriteResults()}})));
            },
            TRefusal::ZipName},
        THostileCase{
            "FolderInZip",
            [] {
                return MailWithBody(Hex(ZipOf({{"game/scores.dat", Sample().WriteResults()}})));
            },
            TRefusal::ZipName},
        THostileCase{
            "ZipBomb",
            [] {
                // 20 MB of zeros deflate to about 20 KB.
                return MailWithBody(Hex(ZipOf({{"scores.dat", std::string(20'000'000, '\0')}})));
            },
            TRefusal::ZipTooLarge},
        THostileCase{"DamagedData",
                     [] {
                         std::string zip = ZipOf({{"scores.dat", Sample().WriteResults()}}, true);
                         zip[60] = static_cast<char>(zip[60] ^ 0x55);  // inside the stored file
                         return MailWithBody(Hex(zip));
                     },
                     TRefusal::ZipDamaged},
        THostileCase{"TamperedSum",
                     [] {
                         TResults r = Sample();
                         r.Table(0)[0].Sum1 += 1;
                         return Zipped(r.WriteResults());
                     },
                     TRefusal::BadSums},
        THostileCase{"NameChangedAfterSealing",
                     [] {
                         TResults r = Sample();
                         r.Table(1)[0].Name = "Eve";
                         return Zipped(r.WriteResults());
                     },
                     TRefusal::BadSums},
        THostileCase{"NotAResultsFile", [] { return Zipped("\x04VAR2"); }, TRefusal::BadHeader},
        THostileCase{"Truncated",
                     [] {
                         const std::string s = Sample().WriteResults();
                         return Zipped(s.substr(0, s.size() / 2));
                     },
                     TRefusal::Truncated},
        THostileCase{"TrailingBytes", [] { return Zipped(Sample().WriteResults() + "more"); },
                     TRefusal::TrailingBytes},
        THostileCase{"ControlCharacterInName",
                     [] { return Zipped(ResultsWith({Played(0, "a\x01z", 10)}).WriteResults()); },
                     TRefusal::BadText},
        THostileCase{
            "ScoreNoGameReaches",
            [] { return Zipped(ResultsWith({Played(0, "Max", 10'000'000)}).WriteResults()); },
            TRefusal::OutOfRange},
        THostileCase{"TooLarge",
                     [] { return MailWithBody(Good() + std::string(MaxMailBytes, '0')); },
                     TRefusal::TooLarge}),
    [](const ::testing::TestParamInfo<THostileCase>& p) { return p.param.Name; });

TEST(Intake, ATamperedEntryIsCounted) {
    TResults r = Sample();
    r.Table(0)[0].Sum1 += 1;
    r.Table(1)[0].Sum2 += 1;
    const TReadMail read = ReadResultsMail(Zipped(r.WriteResults()));
    EXPECT_EQ(read.Refusal, TRefusal::BadSums);
    EXPECT_EQ(read.Tampered, 2);
}

TEST(Intake, EmptyPlacesAndZeroScoresAreLeftOut) {
    const TReadMail read = ReadResultsMail(Zipped(TResults().WriteResults()));
    EXPECT_EQ(read.Refusal, TRefusal::None);
    EXPECT_TRUE(read.Entries.empty());
}

TEST(Intake, TheOlderFormOfTheFileIsRead) {
    // "VAR": ten items an entry, no sent flag or level.
    std::string scores = "\x01\x03VAR";
    const auto record = [&scores](const std::string& text) {
        const std::string e = EncodeText(text);
        scores += '\x01';
        scores += static_cast<char>(e.size());
        scores += e;
    };
    for (int t = 0; t < 3; ++t)
        for (int p = 0; p < 10; ++p) {
            const bool first = t == 0 && p == 0;
            const std::string name = first ? "Old" : "";
            const std::int32_t score = first ? 77 : 0;
            const std::int32_t sum1 = ResultSum1(name, score);
            for (const std::string& item :
                 {std::string("0"), std::string("0"), name, std::string(), std::string(),
                  std::string(), std::string("FALSE"), std::to_string(score), std::to_string(sum1),
                  std::to_string(ResultSum2(sum1))})
                record(item);
        }
    const TReadMail read = ReadResultsMail(Zipped(scores));
    ASSERT_EQ(read.Refusal, TRefusal::None);
    ASSERT_EQ(read.Entries.size(), 1u);
    EXPECT_EQ(read.Entries[0].Name, "Old");
    EXPECT_EQ(read.Entries[0].Score, 77);
}

}  // namespace
}  // namespace brikolo::site
