// Results mails for the tests, made as the game makes them: the results file
// written by the game's own writer, zipped, written as hexadecimal text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "halloffame/results.h"

namespace brikolo::testing_support {

struct TTestEntry {
    int Table = 0;
    std::string Name;  // Windows-1251 bytes, as the file holds them
    std::int32_t Score = 0;
    std::string Message, City, EMail;
    std::int32_t Level = 0;
    bool Cheat = false;
};

TTestEntry Played(int table, std::string name, std::int32_t score, std::string message = {},
                  std::string city = {}, std::string eMail = {}, std::int32_t level = 0);
TResults ResultsWith(const std::vector<TTestEntry>& entries);
// name -> bytes; each file deflated unless `store`.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& files,
                  bool store = false);
std::string Hex(const std::string& bytes);
// Headers as the game's mail client writes them, then the body folded at 76.
std::string MailWithBody(const std::string& body);
std::string ResultsMail(const TResults& results);

}  // namespace brikolo::testing_support
