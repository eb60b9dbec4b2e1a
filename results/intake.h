// What a results mail carries: the body as the game writes it (the bytes of
// a zip archive holding only "scores.dat", as hexadecimal text), read under
// the site's limits into the entries worth keeping. Every mail is outside
// input: each step refuses with a reason of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brikolo::site {

constexpr std::size_t MaxMailBytes = 1024 * 1024;
constexpr std::size_t MaxScoresBytes = 64 * 1024;
// The score display holds seven digits; the big game has 18 levels.
constexpr std::int32_t MaxScore = 9'999'999;
constexpr std::int32_t MaxLevel = 17;

enum class TRefusal {
    None,
    TooLarge,       // the mail is over MaxMailBytes
    NoBody,         // no blank line between the headers and a body
    BadHex,         // a character that is neither a hex digit nor a line break
    OddLength,      // half a byte at the end
    NotZip,         // not a zip archive libzip can open
    ZipEntries,     // not exactly one file in it
    ZipName,        // the one file is not "scores.dat" (a folder or a path)
    ZipMethod,      // encrypted, or packed other than stored or deflated
    ZipTooLarge,    // unpacks beyond MaxScoresBytes, whatever it claims
    ZipDamaged,     // a read error, a wrong check sum, a size that lies
    BadHeader,      // the file is not a results file
    Truncated,      // the file ends inside its tables
    TrailingBytes,  // bytes after the last table
    BadSums,        // an entry whose sums or numbers do not hold
    BadText,        // a control character in a name, message, address or town
    OutOfRange,     // a score or level no game can reach
    WrongRecipient,
    RateLimited,
    Count
};

// A short name for logs and metrics ("bad_hex"), and the reason told to the
// sender.
const char* RefusalName(TRefusal refusal);
const char* RefusalText(TRefusal refusal);

// The tables of "scores.dat", by their index in the file.
constexpr int ClassicTable = 0;
constexpr int BigTable = 1;
constexpr int OwnTable = 2;

// One entry as the site keeps it: texts decoded from the file's code page
// into UTF-8.
struct TIntakeEntry {
    int Table = 0;
    std::int32_t Face = 0;
    std::string Name, Message, EMail, City;
    bool Cheat = false;
    std::int32_t Level = 0;
    std::int32_t Score = 0;

    bool operator==(const TIntakeEntry&) const = default;
};

struct TReadMail {
    TRefusal Refusal = TRefusal::None;
    // Entries with a score, all three tables; empty ones are left out.
    std::vector<TIntakeEntry> Entries;
    // Entries whose sums failed (a file with one is refused whole).
    int Tampered = 0;
};

// The body of a message: what follows the first empty line.
bool MailBody(std::string_view message, std::string_view& body);
// Hexadecimal text to bytes; line breaks, spaces and tabs are passed over.
TRefusal HexToBytes(std::string_view text, std::string& bytes);
// The one file of the zip, "scores.dat", read within the limits.
TRefusal UnzipScores(std::string_view zip, std::string& scores);
// The entries of a "scores.dat" whose form and sums hold.
TReadMail ReadScores(std::string_view bytes);
// All of it, from the whole message.
TReadMail ReadResultsMail(std::string_view message);

}  // namespace brikolo::site
