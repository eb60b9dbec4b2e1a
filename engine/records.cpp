/*
 * Writes and reads length-prefixed byte records, turns bytes into letters and back with a chained
 * XOR between two letter passes, sums bytes for checksums, and parses signed decimal text. A saved
 * game writes each value through EncodeText and then WriteStringRecord, and reads it back through
 * ReadStringRecord and then DecodeText, so each pair must stay the exact inverse of the other.
 */
#include "records.h"

namespace brikolo {

// The first byte names the width of the little-endian length that follows, 1, 2 or 4 bytes; for
// example, 300 bytes of text are prefixed with 2, 0x2C, 0x01.
void WriteStringRecord(std::ostream& out, std::string_view text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    if (n <= 255) {
        out.put(1);
        out.put(static_cast<char>(n));
    } else if (n <= 65535) {
        out.put(2);
        out.put(static_cast<char>(n & 0xFF));
        out.put(static_cast<char>(n >> 8));
    } else {
        out.put(4);
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((n >> (8 * i)) & 0xFF));
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::optional<std::string> ReadStringRecord(std::istream& in) {
    const int sizeClass = in.get();
    if (sizeClass == std::char_traits<char>::eof()) return std::nullopt;
    // Any size byte other than 1 or 2 is read as a four-byte length.
    const int width = sizeClass == 1 ? 1 : sizeClass == 2 ? 2 : 4;
    std::uint32_t n = 0;
    for (int i = 0; i < width; ++i) {
        const int b = in.get();
        if (b == std::char_traits<char>::eof()) return std::nullopt;
        n |= static_cast<std::uint32_t>(b) << (8 * i);
    }
    // Past the limit the text bytes stay in the stream, so the next record read starts inside
    // them.
    if (n > MaxRecordLength) return std::string();
    std::string text(n, '\0');
    in.read(text.data(), static_cast<std::streamsize>(n));
    if (static_cast<std::uint32_t>(in.gcount()) != n) return std::nullopt;
    return text;
}

namespace {

// Each byte becomes two capital letters, the remainder and then the quotient by 26. The quotient
// is at most 9, so the second letter runs only from A to J; for example, byte 200 gives 'S' then
// 'H'.
std::string ToLetters(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(static_cast<char>('A' + b % 26));
        out.push_back(static_cast<char>('A' + b / 26));
    }
    return out;
}

std::string FromLetters(std::string_view letters) {
    std::string out;
    out.reserve(letters.size() / 2);
    // An odd trailing letter is dropped.
    for (std::size_t i = 0; i + 1 < letters.size(); i += 2) {
        const int c0 = static_cast<unsigned char>(letters[i]) - 'A';
        const int c1 = static_cast<unsigned char>(letters[i + 1]) - 'A';
        out.push_back(static_cast<char>(static_cast<unsigned char>((c0 + 26 * c1) & 0xFF)));
    }
    return out;
}

}  // namespace

std::string EncodeText(std::string_view text) {
    std::string u = ToLetters(text);
    if (u.empty()) return u;
    // Each letter is XORed with the already chained one before it, and the first with the chained
    // last. The result is no longer letters, which is why it goes through ToLetters a second time.
    for (std::size_t i = 1; i < u.size(); ++i) u[i] = static_cast<char>(u[i] ^ u[i - 1]);
    u[0] = static_cast<char>(u[0] ^ u[u.size() - 1]);
    return ToLetters(u);
}

std::string DecodeText(std::string_view text) {
    std::string u = FromLetters(text);
    const std::size_t m = u.size();
    if (m >= 2) {
        // Undoes EncodeText in reverse order. The first byte is restored first, while the last
        // still holds its chained value. The rest are then restored from the back, so each u[i-1]
        // is still chained when it is used.
        u[0] = static_cast<char>(u[0] ^ u[m - 1]);
        for (std::size_t i = m - 1; i >= 1; --i) u[i] = static_cast<char>(u[i] ^ u[i - 1]);
    }
    return FromLetters(u);
}

std::uint64_t ByteSum(std::string_view bytes) {
    std::uint64_t sum = 0;
    for (const char c : bytes) sum += static_cast<unsigned char>(c);
    return sum;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Stops as soon as the magnitude passes 2^31, so the int64 cannot overflow however many
        // digits follow. 2147483648 itself passes here because it is valid when negative.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL || value < -2147483648LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace brikolo
