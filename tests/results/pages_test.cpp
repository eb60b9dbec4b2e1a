#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "results/pages.h"

namespace brikolo::site {
namespace {

TStoredEntry Stored(std::int64_t rank, const std::string& name, const std::string& message) {
    TStoredEntry e;
    e.Id = rank;
    e.Rank = rank;
    e.Entry.Name = name;
    e.Entry.Message = message;
    e.Entry.City = "Town & <City>";
    e.Entry.Score = 1000 - static_cast<std::int32_t>(rank);
    e.Received = 1'709'647'629;  // 2024-03-05
    return e;
}

TEST(Pages, TextsFromMailsAreEscapedWhereTheyLand) {
    TTablePage page;
    page.Total = 1;
    page.Rows = {Stored(1, "<script>alert(1)</script>", "\"quoted\" & 'single'")};
    const std::string html = TablePageHtml(page);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("&quot;quoted&quot; &amp; &#39;single&#39;"), std::string::npos);
    EXPECT_NE(html.find("Town &amp; &lt;City&gt;"), std::string::npos);
    // The player's link carries the name percent-encoded.
    EXPECT_NE(html.find("href=\"/player/%3Cscript%3Ealert%281%29%3C%2Fscript%3E\""),
              std::string::npos);
    EXPECT_NE(html.find("2024-03-05"), std::string::npos);
}

TEST(Pages, CyrillicNamesArriveAsUtf8AndLinkBack) {
    const std::string name = "Иван Грозный";
    TTablePage page;
    page.Rows = {Stored(1, name, "")};
    EXPECT_NE(TablePageHtml(page).find(name), std::string::npos);
    std::string decoded;
    ASSERT_TRUE(UrlDecode(UrlEncode(name), decoded));
    EXPECT_EQ(decoded, name);
}

TEST(Pages, PagerLinksOnlyWhereThereIsAPage) {
    struct TCase {
        std::int64_t Page, Total;
        bool Prev, Next;
    };
    for (const TCase c :
         {TCase{1, 0, false, false}, TCase{1, 100, false, false}, TCase{1, 101, false, true},
          TCase{2, 250, true, true}, TCase{3, 250, true, false}}) {
        TTablePage page;
        page.Table = BigTable;
        page.Page = c.Page;
        page.Total = c.Total;
        const std::string html = TablePageHtml(page);
        EXPECT_EQ(html.find("rel=\"prev\"") != std::string::npos, c.Prev)
            << c.Page << "/" << c.Total;
        EXPECT_EQ(html.find("rel=\"next\"") != std::string::npos, c.Next)
            << c.Page << "/" << c.Total;
        if (c.Next) {
            EXPECT_NE(html.find("/big?page=" + std::to_string(c.Page + 1)), std::string::npos);
        }
    }
}

TEST(Pages, JsonCarriesTheRowsWithTheirTextsIntact) {
    const std::string json =
        TableJson(ClassicTable, 0, 100, 7, {Stored(1, "Ann \"A\" </script>", "\\ \n")});
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    EXPECT_EQ(root.value(QStringLiteral("total")).toInt(), 7);
    EXPECT_EQ(root.value(QStringLiteral("table")).toString(), QStringLiteral("classic"));
    const QJsonObject row = root.value(QStringLiteral("entries")).toArray().at(0).toObject();
    EXPECT_EQ(row.value(QStringLiteral("name")).toString(), QStringLiteral("Ann \"A\" </script>"));
    EXPECT_EQ(row.value(QStringLiteral("message")).toString(), QStringLiteral("\\ \n"));
    EXPECT_EQ(row.value(QStringLiteral("rank")).toInt(), 1);
    EXPECT_FALSE(row.contains(QStringLiteral("email")));
}

TEST(Pages, ThresholdsFileHasTheTwoSectionsTheGameReads) {
    EXPECT_EQ(ThresholdsFile(1234, 0), "[0]\r\nScore=1234\r\n[1]\r\nScore=0\r\n");
}

TEST(Pages, ThePolicyLetsOnlyTheSitesOwnStyleIn) {
    const std::string csp = ContentSecurityPolicy();
    EXPECT_NE(csp.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(csp.find("style-src 'self'"), std::string::npos);
    EXPECT_EQ(csp.find("unsafe-inline"), std::string::npos);
}

TEST(Pages, BrokenEscapesAreRefused) {
    std::string out;
    for (const char* bad : {"%", "%4", "%G0", "a%zz"}) EXPECT_FALSE(UrlDecode(bad, out)) << bad;
    ASSERT_TRUE(UrlDecode("a+b%20c", out));
    EXPECT_EQ(out, "a b c");
}

TEST(Pages, DatesAreUtcDays) {
    EXPECT_EQ(DateText(0), "1970-01-01");
    EXPECT_EQ(DateText(951'782'400), "2000-02-29");
    EXPECT_EQ(DateText(951'868'799), "2000-02-29");
}

}  // namespace
}  // namespace brikolo::site
