// Length-prefixed text records and the letter encoding shared by saved games
// and the hall-of-fame file.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace brikolo {

// Records longer than this read as empty text, their bytes left unread.
constexpr std::uint32_t MaxRecordLength = 65536;

void WriteStringRecord(std::ostream& out, std::string_view text);
// Nothing when the file ends before the record does.
std::optional<std::string> ReadStringRecord(std::istream& in);

std::string EncodeText(std::string_view text);
std::string DecodeText(std::string_view text);
std::uint64_t ByteSum(std::string_view bytes);

// Decimal text of a whole number as the game reads it: optional sign, digits,
// nothing else; fails on anything that does not fit 32 bits.
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace brikolo
