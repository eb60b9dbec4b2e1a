/*
 * Checks the record helpers: a text encoding that turns each byte into four capital letters and
 * back, length-prefixed string records whose first byte picks the width of the length field,
 * strict 32-bit decimal parsing, and a byte sum.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/records.h"

namespace brikolo {
namespace {

// Fixed encodings pin down the letter mapping, and empty text encodes and decodes to empty.
TEST(LetterEncoding, KnownValues) {
    EXPECT_EQ(EncodeText("0"), "OCVA");
    EXPECT_EQ(DecodeText("OCVA"), "0");
    EXPECT_EQ(EncodeText("abc"), "TCQARCBAJDTA");
    EXPECT_EQ(DecodeText("TCQARCBAJDTA"), "abc");
    EXPECT_EQ(EncodeText(""), "");
    EXPECT_EQ(DecodeText(""), "");
}

// All 256 byte values and a 100-byte run of one value round-trip, always four letters per byte.
TEST(LetterEncoding, RoundTripsAnyBytes) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string field(100, '\x0B');
    for (const std::string& t : {std::string("x"), std::string("9999999"), all, field}) {
        const std::string e = EncodeText(t);
        EXPECT_EQ(e.size(), 4 * t.size());
        for (char c : e) EXPECT_TRUE(c >= 'A' && c <= 'Z');
        EXPECT_EQ(DecodeText(e), t);
    }
}

// A fifth letter after one full group of four is dropped.
TEST(LetterEncoding, DecodingIgnoresALastUnpairedLetter) {
    EXPECT_EQ(DecodeText("OCVAQ"), "0");
}

// The class byte is the width of the length field: lengths up to 255 take 1 byte, up to 65535 take
// 2, and longer ones take 4, so the header is class + 1 bytes.
TEST(StringRecord, SizeClassFollowsLength) {
    struct Case {
        std::size_t length;
        int sizeClass;
        std::size_t headerBytes;
    } cases[] = {{0, 1, 2}, {255, 1, 2}, {256, 2, 3}, {65535, 2, 3}, {65536, 4, 5}};
    for (const Case& c : cases) {
        std::ostringstream out;
        WriteStringRecord(out, std::string(c.length, 'q'));
        const std::string bytes = out.str();
        ASSERT_EQ(bytes.size(), c.headerBytes + c.length) << c.length;
        EXPECT_EQ(bytes[0], c.sizeClass) << c.length;
        std::istringstream in(bytes);
        const auto back = ReadStringRecord(in);
        ASSERT_TRUE(back.has_value()) << c.length;
        EXPECT_EQ(back->size(), c.length);
    }
}

// Class 4 with length bytes 1, 0, 1, 0 reads little-endian as 1 + 65536. That is one over the
// longest length accepted, so the text comes back empty and the stream stays just past the header.
TEST(StringRecord, OverlongLengthReadsEmptyAndSkipsNothing) {
    std::string bytes = {4, 1, 0, 1, 0};  // 65537
    bytes += "rest";
    std::istringstream in(bytes);
    const auto text = ReadStringRecord(in);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "");
    char next = 0;
    in.get(next);
    EXPECT_EQ(next, 'r');
}

// A class byte other than 1, 2 or 4 is read with a four-byte length, 3 here.
TEST(StringRecord, UnknownSizeClassMeansFourBytes) {
    const std::string bytes = {7, 3, 0, 0, 0, 'a', 'b', 'c'};
    std::istringstream in(bytes);
    EXPECT_EQ(ReadStringRecord(in), std::optional<std::string>("abc"));
}

// Empty input, a class-2 header missing a length byte, and a length of 5 with only 3 bytes behind
// it all give nullopt.
TEST(StringRecord, TruncatedRecordIsNoRecord) {
    for (const std::string& bytes : {std::string(), std::string("\x02\x05", 2),
                                     std::string("\x01\x05"
                                                 "abc",
                                                 5)}) {
        std::istringstream in(bytes);
        EXPECT_FALSE(ReadStringRecord(in).has_value()) << bytes.size();
    }
}

// An optional sign and digits only: spaces, fractions, trailing letters and values outside the
// 32-bit range are refused.
TEST(ParseInt32, AcceptsOnlyPlainDecimal) {
    EXPECT_EQ(ParseInt32("0"), 0);
    EXPECT_EQ(ParseInt32("-17"), -17);
    EXPECT_EQ(ParseInt32("+5"), 5);
    EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
    EXPECT_EQ(ParseInt32("-2147483648"), INT32_MIN);
    for (const char* bad : {"", "-", "12a", " 1", "2147483648", "99999999999999999999", "1.5"})
        EXPECT_FALSE(ParseInt32(bad).has_value()) << bad;
}

// Bytes are summed as unsigned, so 0xFF plus 0x01 gives 256, not 0.
TEST(ByteSum, CountsBytesAsUnsigned) {
    EXPECT_EQ(ByteSum(""), 0u);
    EXPECT_EQ(ByteSum(std::string("\xFF\x01", 2)), 256u);
}

}  // namespace
}  // namespace brikolo
