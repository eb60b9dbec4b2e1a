// What the site serves, made from rows of the store: the thresholds file the
// game fetches, the hall of fame as pages and as JSON. Every text from a mail
// is escaped where it lands; the pages load nothing but the site's own style.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "results/store.h"

namespace brikolo::site {

constexpr int PageRows = 100;
constexpr int MaxApiLimit = 1000;

// The policy every page carries: nothing but the site's own style sheet.
const char* ContentSecurityPolicy();
const char* StyleSheet();

std::string HtmlEscape(std::string_view text);
std::string UrlEncode(std::string_view text);
// Percent-decoding; false on a broken escape.
bool UrlDecode(std::string_view text, std::string& out);
// YYYY-MM-DD of seconds since 1970, UTC.
std::string DateText(std::int64_t seconds);
const char* TableName(int table);  // "classic", "big"

// "vovuvizev.edi": section 0 the classic threshold, section 1 the big one.
std::string ThresholdsFile(std::int32_t classic, std::int32_t big);

struct TTablePage {
    int Table = ClassicTable;
    std::int64_t Page = 1;  // from 1
    std::int64_t Total = 0;
    std::vector<TStoredEntry> Rows;
};
std::string TablePageHtml(const TTablePage& page);
std::string PlayerPageHtml(const std::string& name, const std::vector<TStoredEntry>& rows);
std::string NotFoundHtml();

std::string TableJson(int table, std::int64_t offset, int limit, std::int64_t total,
                      const std::vector<TStoredEntry>& rows);

}  // namespace brikolo::site
