/*
 * Reads a results mail in stages: a size limit on the whole message, the body after the headers,
 * hex text to bytes, the one `scores.dat` unpacked by libzip from memory, then the results tables
 * parsed by `TResults` and each entry checked. Each stage returns a `TRefusal` of its own, and the
 * first stage that fails ends the read. `ReadResultsMail` chains the stages in that order. The
 * refusal names and texts come from one table indexed by the enum value; nothing else is shared
 * between calls.
 */
#include "results/intake.h"

#include <zip.h>

#include <array>
#include <memory>
#include <sstream>

#include "halloffame/codepage.h"
#include "halloffame/results.h"

namespace brikolo::site {

namespace {

// A refusal's short name for logs and metrics, and the sentence sent back to the sender.
struct TRefusalInfo {
    const char* Name;
    const char* Text;
};

// One row per `TRefusal` enumerator before `Count`, in the same order, because `RefusalName` and
// `RefusalText` index this array by the enum value; a new enumerator needs a row at the same
// position.
constexpr std::array<TRefusalInfo, static_cast<std::size_t>(TRefusal::Count)> Refusals{{
    {"none", "taken"},
    {"too_large", "the mail is larger than 1 MiB"},
    {"no_body", "the mail has no body"},
    {"bad_hex", "the body is not hexadecimal text"},
    {"odd_length", "the hexadecimal text ends in half a byte"},
    {"not_zip", "the body is not a zip archive"},
    {"zip_entries", "the zip archive must hold one file"},
    {"zip_name", "the zip archive must hold scores.dat alone, without a folder"},
    {"zip_method", "the zip archive is encrypted or packed in an unknown way"},
    {"zip_too_large", "the zip archive unpacks beyond 64 KiB"},
    {"zip_damaged", "the zip archive is damaged"},
    {"bad_header", "scores.dat is not a results file"},
    {"truncated", "scores.dat ends inside its tables"},
    {"trailing_bytes", "scores.dat has bytes after its tables"},
    {"bad_sums", "an entry of scores.dat fails its sums"},
    {"bad_text", "an entry of scores.dat holds a control character"},
    {"out_of_range", "an entry of scores.dat has a score or level no game reaches"},
    {"wrong_recipient", "no such recipient here; no relaying"},
    {"rate_limited", "too many mails this hour; try later"},
}};

// Value of one hex digit in either case, such as 'b' or 'B' giving 11; any other character gives
// -1.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// `zip_discard` closes the archive without writing anything back, and with it the source the
// archive owns.
struct TZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Checks the stat of entry 0 before anything is unpacked. The raw name must be exactly
// `scores.dat`, so "dir/scores.dat" fails. The entry must not be encrypted and must be stored or
// deflated. Its size must be known and no more than `MaxScoresBytes`. The declared size is only a
// claim; `UnzipScores` checks again on the bytes it actually reads. An unreported encryption
// method passes, but an unreported compression method is refused.
TRefusal CheckZipEntry(zip_t* archive) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, 0, ZIP_FL_ENC_RAW, &st) != 0) return TRefusal::ZipDamaged;
    if ((st.valid & ZIP_STAT_NAME) == 0 || std::string_view(st.name) != "scores.dat")
        return TRefusal::ZipName;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE)
        return TRefusal::ZipMethod;
    if ((st.valid & ZIP_STAT_COMP_METHOD) == 0 ||
        (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
        return TRefusal::ZipMethod;
    if ((st.valid & ZIP_STAT_SIZE) == 0) return TRefusal::ZipDamaged;
    if (st.size > MaxScoresBytes) return TRefusal::ZipTooLarge;
    return TRefusal::None;
}

// True for bytes below 0x20 and for 0x7F; bytes from 0x80 up pass, because the texts are still in
// the single-byte code page here.
bool HasControl(std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return true;
    }
    return false;
}

std::string Utf8(const std::string& cp1251) {
    return FromCp1251(cp1251).toStdString();
}

}  // namespace

// `at` throws `std::out_of_range` for a value that is not below `Count`.
const char* RefusalName(TRefusal refusal) {
    return Refusals.at(static_cast<std::size_t>(refusal)).Name;
}

const char* RefusalText(TRefusal refusal) {
    return Refusals.at(static_cast<std::size_t>(refusal)).Text;
}

// Walks the message line by line, dropping a CR before each LF. It fails if no empty line ends in
// LF, so "A: b\r\n" alone has no body. For "A: b\r\n\r\nABCD" the body is "ABCD". An empty first
// line makes the whole rest the body.
bool MailBody(std::string_view message, std::string_view& body) {
    // The header block ends at the first empty line, CR LF or bare LF.
    std::size_t lineStart = 0;
    while (lineStart < message.size()) {
        const std::size_t end = message.find('\n', lineStart);
        if (end == std::string_view::npos) return false;
        std::string_view line = message.substr(lineStart, end - lineStart);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lineStart = end + 1;
        if (line.empty()) {
            body = message.substr(lineStart);
            return true;
        }
    }
    return false;
}

// Pairs digits as high then low nibble, and blanks may fall between them, so "4 1" gives one byte,
// 0x41. Empty text gives no bytes and `None`. On `BadHex`, `bytes` keeps what was decoded so far.
TRefusal HexToBytes(std::string_view text, std::string& bytes) {
    bytes.clear();
    bytes.reserve(text.size() / 2);
    int high = -1;
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
        const int v = HexValue(c);
        if (v < 0) return TRefusal::BadHex;
        if (high < 0) {
            high = v;
        } else {
            // For example "7F" gives 7*16+15 = 127.
            bytes.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    // A nibble left over means an odd count of digits.
    return high < 0 ? TRefusal::None : TRefusal::OddLength;
}

TRefusal UnzipScores(std::string_view zip, std::string& scores) {
    scores.clear();
    if (zip.empty()) return TRefusal::NotZip;
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 the buffer is neither copied nor freed by libzip, so `zip` must outlive the
    // archive; here it does, because the archive dies inside this function.
    zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return TRefusal::NotZip;
    }
    // `ZIP_CHECKCONS` makes libzip run extra consistency checks on the archive as it opens it.
    std::unique_ptr<zip_t, TZipCloser> archive(
        zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    // A failed open leaves the source with the caller, so it is freed here. After a successful
    // open the archive owns it.
    if (!archive) {
        zip_source_free(source);
        return TRefusal::NotZip;
    }
    // Exactly one entry is required; an empty archive and one with two files are both refused.
    if (zip_get_num_entries(archive.get(), 0) != 1) return TRefusal::ZipEntries;
    if (const TRefusal r = CheckZipEntry(archive.get()); r != TRefusal::None) return r;
    zip_stat_t st;
    zip_stat_init(&st);
    // Fetches the entry's declared size again, to compare it with the bytes actually read.
    zip_stat_index(archive.get(), 0, 0, &st);
    std::unique_ptr<zip_file_t, TZipFileCloser> file(zip_fopen_index(archive.get(), 0, 0));
    if (!file) return TRefusal::ZipDamaged;
    // Read one byte past the limit: a file that claims less than it holds
    // is found by what it gives, not by what it says.
    std::string data(MaxScoresBytes + 1, '\0');
    std::size_t got = 0;
    // Reads until `MaxScoresBytes + 1` bytes are in or the entry ends; a short read just continues
    // the loop.
    while (got < data.size()) {
        const zip_int64_t n = zip_fread(file.get(), data.data() + got, data.size() - got);
        if (n < 0) return TRefusal::ZipDamaged;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // For example 65537 bytes read gives `ZipTooLarge`, whatever size the stat claimed.
    if (got > MaxScoresBytes) return TRefusal::ZipTooLarge;
    // Fewer or more bytes than declared means the archive's header does not match its data.
    if (got != st.size) return TRefusal::ZipDamaged;
    data.resize(got);
    scores = std::move(data);
    return TRefusal::None;
}

// Parses the bytes with `TResults::ReadResults` and then checks them in order: the header, a
// complete load, entries emptied for failed sums, trailing bytes, then the text and range of each
// entry. Any failure returns no entries at all, even ones accepted before it.
TReadMail ReadScores(std::string_view bytes) {
    TReadMail read;
    TResults results;
    std::istringstream in(std::string(bytes), std::ios::binary);
    const TResultsLoadReport report = results.ReadResults(in);
    if (report.State == TResultsFileState::BadHeader) {
        read.Refusal = TRefusal::BadHeader;
        return read;
    }
    if (report.State != TResultsFileState::Loaded) {
        read.Refusal = TRefusal::Truncated;
        return read;
    }
    // The count of emptied entries goes out with the refusal, so metrics can tally entries whose
    // sums failed.
    if (report.EntriesEmptied > 0) {
        read.Refusal = TRefusal::BadSums;
        read.Tampered = report.EntriesEmptied;
        return read;
    }
    // After a full load, any byte still in the stream is extra.
    if (in.peek() != std::char_traits<char>::eof()) {
        read.Refusal = TRefusal::TrailingBytes;
        return read;
    }
    for (int t = 0; t < ResultTableCount; ++t) {
        for (const TResultEntry& e : results.Table(t)) {
            // A slot with score 0 and no name is skipped before any check, so its contents never
            // cause a refusal.
            if (e.Score == 0 && e.Name.empty()) continue;  // an empty place
            if (HasControl(e.Name) || HasControl(e.Message) || HasControl(e.EMail) ||
                HasControl(e.City)) {
                read.Refusal = TRefusal::BadText;
                read.Entries.clear();
                return read;
            }
            // For example a score of 10,000,000 is above `MaxScore` and refuses the whole file.
            if (e.Score < 0 || e.Score > MaxScore || e.Level < 0 || e.Level > MaxLevel) {
                read.Refusal = TRefusal::OutOfRange;
                read.Entries.clear();
                return read;
            }
            // A named entry with score 0 must still pass the checks but is not kept.
            if (e.Score == 0) continue;  // nothing to rank
            // The texts are converted to UTF-8 only after the entry has passed every check.
            read.Entries.push_back(TIntakeEntry{t, e.Face, Utf8(e.Name), Utf8(e.Message),
                                                Utf8(e.EMail), Utf8(e.City), e.Cheat, e.Level,
                                                e.Score});
        }
    }
    return read;
}

// The size check comes first, so an oversized mail is never scanned. A body of nothing but blanks
// counts as `NoBody` rather than reaching the zip stage as `NotZip`.
TReadMail ReadResultsMail(std::string_view message) {
    TReadMail read;
    if (message.size() > MaxMailBytes) {
        read.Refusal = TRefusal::TooLarge;
        return read;
    }
    std::string_view body;
    if (!MailBody(message, body) || body.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        read.Refusal = TRefusal::NoBody;
        return read;
    }
    std::string zip;
    if (const TRefusal r = HexToBytes(body, zip); r != TRefusal::None) {
        read.Refusal = r;
        return read;
    }
    std::string scores;
    if (const TRefusal r = UnzipScores(zip, scores); r != TRefusal::None) {
        read.Refusal = r;
        return read;
    }
    return ReadScores(scores);
}

}  // namespace brikolo::site
