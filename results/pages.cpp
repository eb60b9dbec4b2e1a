/*
 * Turns stored hall-of-fame rows into what the site serves: whole HTML pages, a JSON listing and
 * the INI-style thresholds text, along with the escaping, percent-coding and date helpers these
 * share. Page wraps every body in one fixed head that links only /style.css. TableHead and Row
 * build the table used by both the table page and the player page, and Row adds a game column only
 * for the player page. Every stored text passes through HtmlEscape before it enters HTML. Player
 * names in links pass through UrlEncode, so the server's UrlDecode recovers the same bytes.
 */
#include "results/pages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdio>

namespace brikolo::site {

namespace {

// The head is left open here so Page can add the title after it. The language and charset are the
// same for every page.
const char* const Header =
    "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<link rel=\"stylesheet\" href=\"/style.css\">\n";

// Page escapes the title itself, so callers pass raw text, including a player name. The body goes
// in unchanged and must already be escaped.
std::string Page(std::string_view title, const std::string& body) {
    std::string html = Header;
    html += "<title>" + HtmlEscape(title) + "</title>\n</head>\n<body>\n";
    html +=
        "<header><h1>Brikolo</h1><nav><a href=\"/classic\">Classic game</a> "
        "<a href=\"/big\">Big game</a></nav></header>\n<main>\n";
    html += body;
    html += "</main>\n</body>\n</html>\n";
    return html;
}

// A Rank of 0 or less is shown as a dash instead of a number. The name cell links to /player/
// followed by the percent-encoded name, which the server's UrlDecode turns back into the same
// bytes.
std::string Row(const TStoredEntry& e, bool withTable) {
    std::string html = "<tr>";
    html +=
        "<td class=\"rank\">" + (e.Rank > 0 ? std::to_string(e.Rank) : std::string("–")) + "</td>";
    if (withTable) html += std::string("<td class=\"table\">") + TableName(e.Entry.Table) + "</td>";
    html += "<td class=\"name\"><a href=\"/player/" + UrlEncode(e.Entry.Name) + "\">" +
            HtmlEscape(e.Entry.Name) + "</a></td>";
    html += "<td class=\"message\">" + HtmlEscape(e.Entry.Message) + "</td>";
    html += "<td class=\"town\">" + HtmlEscape(e.Entry.City) + "</td>";
    html += "<td class=\"score\">" + std::to_string(e.Entry.Score) + "</td>";
    html += "<td class=\"date\">" + DateText(e.Received) + "</td>";
    html += "</tr>\n";
    return html;
}

// The header cells must follow the same order as Row's cells. The game column must appear under
// the same flag in both.
std::string TableHead(bool withTable) {
    std::string html = "<table class=\"fame\">\n<thead><tr><th class=\"rank\">Rank</th>";
    if (withTable) html += "<th class=\"table\">Game</th>";
    html +=
        "<th class=\"name\">Name</th><th class=\"message\">Message</th><th "
        "class=\"town\">Town</th><th class=\"score\">Score</th><th "
        "class=\"date\">Date</th></tr></thead>\n";
    return html;
}

// Converts using the explicit byte length, so an embedded NUL byte does not cut the string short.
// The bytes are read as UTF-8.
QString Q(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

// Sent with HTML answers. With default-src 'none', scripts, fonts and frames are refused. Only
// styles and images from the site itself load, and forms, framing and a changed base URL are
// forbidden.
const char* ContentSecurityPolicy() {
    return "default-src 'none'; style-src 'self'; img-src 'self'; base-uri 'none'; "
           "form-action 'none'; frame-ancestors 'none'";
}

// Served at /style.css. Under the policy above, inline styles would be blocked, so all page
// styling lives here. The fixed table layout together with overflow-wrap:anywhere keeps long
// unbroken names or messages inside their columns.
const char* StyleSheet() {
    return "body{font-family:\"DejaVu Sans\",sans-serif;margin:0 auto;max-width:72rem;"
           "padding:0 1rem;background:#f6f4ee;color:#222}\n"
           "header{display:flex;align-items:baseline;gap:2rem;border-bottom:2px solid #b33}\n"
           "h1{color:#b33;margin:.5rem 0}nav a{margin-right:1rem}\n"
           "table.fame{border-collapse:collapse;width:100%;table-layout:fixed}\n"
           "table.fame th,table.fame td{padding:.2rem .4rem;border-bottom:1px solid #ddd;"
           "text-align:left;vertical-align:top;overflow-wrap:anywhere}\n"
           "th{background:#e8e2d0}table.fame .rank,table.fame .score{text-align:right}\n"
           ".rank{width:3.5rem}.score{width:6rem}.date{width:6.5rem}.table{width:5rem}"
           ".name{width:14rem}.town{width:11rem}\n"
           "tbody tr:nth-child(even){background:#efeadc}\n"
           ".pager{margin:1rem 0;display:flex;gap:1rem}\n";
}

// Replaces the five characters that matter in HTML text and in quoted attributes. Every other
// byte, including each byte of a UTF-8 sequence, passes through unchanged. The output is never
// shorter than the input, so the reserve is a lower bound.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Keeps only letters, digits and - _ . ~. Every other byte becomes % followed by two upper-case
// hex digits. For example, a space (0x20) gives hex[2] and hex[0], which is %20.
std::string UrlEncode(std::string_view text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // The byte is made unsigned so values above 127 index hex with 8 to F rather than going
        // negative.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '_' || b == '.' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// A + becomes a space, as in form-encoded queries, so a literal plus must arrive as %2B. Hex
// digits may be upper or lower case: "a%2bb" and "a%2Bb" both give "a+b". On failure, out holds
// only the part decoded so far.
bool UrlDecode(std::string_view text, std::string& out) {
    out.clear();
    const auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i] == '+' ? ' ' : text[i];
            continue;
        }
        // Two more characters must follow the %. A trailing "%4" has i + 2 equal to the size and
        // fails here instead of reading past the end.
        if (i + 2 >= text.size()) return false;
        const int high = value(text[i + 1]), low = value(text[i + 2]);
        if (high < 0 || low < 0) return false;
        // The decoded byte may be anything, including NUL or bytes that are not valid UTF-8, so
        // callers must check the result themselves.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// floor<days> rounds toward the past, so negative seconds fall on the day before the epoch instead
// of rounding toward zero. For example, 86399 gives 1970-01-01 and 86400 gives 1970-01-02.
std::string DateText(std::int64_t seconds) {
    using namespace std::chrono;
    const sys_days day = floor<days>(sys_seconds(std::chrono::seconds(seconds)));
    const year_month_day ymd(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

// Any value other than the big and classic tables gives "own". These names also form the /classic
// and /big paths and the JSON "table" field.
const char* TableName(int table) {
    return table == BigTable ? "big" : table == ClassicTable ? "classic" : "own";
}

// Lines end in CRLF. Section [0] carries the classic threshold and [1] the big one.
std::string ThresholdsFile(std::int32_t classic, std::int32_t big) {
    return "[0]\r\nScore=" + std::to_string(classic) + "\r\n[1]\r\nScore=" + std::to_string(big) +
           "\r\n";
}

std::string TablePageHtml(const TTablePage& page) {
    const std::string title = page.Table == BigTable ? "Big game" : "Classic game";
    // The page count rounds up and is never below 1, so an empty table still shows "page 1 of 1".
    // With Total 250 and PageRows 100, (250 + 99) / 100 gives 3 pages.
    const std::int64_t pages = std::max<std::int64_t>(1, (page.Total + PageRows - 1) / PageRows);
    std::string body = "<h2>" + title + ": world hall of fame</h2>\n";
    body += "<p class=\"count\">" + std::to_string(page.Total) + " results</p>\n";
    body += TableHead(false) + "<tbody>\n";
    for (const TStoredEntry& e : page.Rows) body += Row(e, false);
    body += "</tbody>\n</table>\n<nav class=\"pager\">";
    // This gives "/classic?page=" or "/big?page=", the routes the server parses the page query
    // from.
    const std::string base = std::string("/") + TableName(page.Table) + "?page=";
    // The previous link appears only after page 1, and the next link only before the last page.
    if (page.Page > 1)
        body +=
            "<a rel=\"prev\" href=\"" + base + std::to_string(page.Page - 1) + "\">previous</a>";
    body += "<span>page " + std::to_string(page.Page) + " of " + std::to_string(pages) + "</span>";
    if (page.Page < pages)
        body += "<a rel=\"next\" href=\"" + base + std::to_string(page.Page + 1) + "\">next</a>";
    body += "</nav>\n";
    return Page(title + " — Brikolo", body);
}

// The heading escapes the name here because the body is inserted raw. The title copy is escaped by
// Page.
std::string PlayerPageHtml(const std::string& name, const std::vector<TStoredEntry>& rows) {
    std::string body = "<h2>" + HtmlEscape(name) + "</h2>\n";
    if (rows.empty()) {
        body += "<p>No results of this name.</p>\n";
    } else {
        body += TableHead(true) + "<tbody>\n";
        for (const TStoredEntry& e : rows) body += Row(e, true);
        body += "</tbody>\n</table>\n";
    }
    return Page(name + " — Brikolo", body);
}

std::string NotFoundHtml() {
    return Page("Not found — Brikolo", "<h2>Not found</h2>\n");
}

// Writes one object per row, in the order given, together with the caller's offset, limit and
// total. The output is compact JSON on a single line with a trailing newline. The table name goes
// in as Latin-1 because TableName returns only ASCII.
std::string TableJson(int table, std::int64_t offset, int limit, std::int64_t total,
                      const std::vector<TStoredEntry>& rows) {
    QJsonArray entries;
    for (const TStoredEntry& e : rows) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), static_cast<qint64>(e.Id));
        o.insert(QStringLiteral("rank"), static_cast<qint64>(e.Rank));
        o.insert(QStringLiteral("name"), Q(e.Entry.Name));
        o.insert(QStringLiteral("message"), Q(e.Entry.Message));
        o.insert(QStringLiteral("town"), Q(e.Entry.City));
        o.insert(QStringLiteral("score"), e.Entry.Score);
        o.insert(QStringLiteral("level"), e.Entry.Level);
        o.insert(QStringLiteral("face"), e.Entry.Face);
        o.insert(QStringLiteral("date"), QString::fromStdString(DateText(e.Received)));
        entries.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("table"), QLatin1String(TableName(table)));
    root.insert(QStringLiteral("offset"), static_cast<qint64>(offset));
    root.insert(QStringLiteral("limit"), limit);
    root.insert(QStringLiteral("total"), static_cast<qint64>(total));
    root.insert(QStringLiteral("entries"), entries);
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

}  // namespace brikolo::site
