/*
 * Converts between Qt strings and the single-byte Windows-1251 and Windows-1252 code pages through
 * tables of the upper byte range, and checks UTF-8 through Qt's decoder. Decoding never fails and
 * gives one character per byte. Encoding searches the same tables in reverse and either produces
 * the whole byte string or reports failure without touching the output.
 */
#include "platform/codepage.h"

#include <QStringDecoder>

namespace platform {
namespace {

// Unicode code points of the bytes 0x80..0xFF.
constexpr char16_t Cp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

}  // namespace

namespace {

// 0x80..0x9F of Windows-1252; the rest of the upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

}  // namespace

QString DecodeCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only 0x80..0x9F index the 32-entry table (byte 0x85 reads entry 5); every other byte
        // becomes the code point of the same value.
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

bool EncodeCp1252(const QString& text, QByteArray& out) {
    QByteArray result;
    result.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // Characters that decode from their own value go back as that byte; 0x80..0x9F is left out
        // because those bytes decode to other characters.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            result.append(static_cast<char>(u));
            continue;
        }
        int found = -1;
        // U+FFFD is never searched for, so text holding it fails to encode rather than turning
        // into one of the undefined bytes.
        for (int i = 0; i < 32 && u != 0xFFFD; ++i)
            if (kCp1252High[i] == u) found = i;
        if (found < 0) return false;
        result.append(static_cast<char>(0x80 + found));
    }
    // The bytes are built aside and assigned only here, so a failure leaves `out` as it was.
    out = result;
    return true;
}

QString DecodeCp1251(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Every byte from 0x80 up reads the 128-entry table at b - 0x80.
        out.append(b < 0x80 ? QChar(b) : QChar(Cp1251High[b - 0x80]));
    }
    return out;
}

bool EncodeCp1251(const QString& text, QByteArray& out) {
    QByteArray result;
    result.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            result.append(static_cast<char>(u));
            continue;
        }
        bool found = false;
        if (u != 0xFFFD) {
            for (int i = 0; i < 128; ++i) {
                if (Cp1251High[i] == u) {
                    result.append(static_cast<char>(0x80 + i));
                    found = true;
                    break;
                }
            }
        }
        if (!found) return false;
    }
    out = result;
    return true;
}

bool IsValidUtf8(const QByteArray& bytes) {
    // Stateless makes an incomplete multibyte sequence at the end an error as well, so truncated
    // input is rejected.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString ignored = decoder.decode(bytes);
    (void)ignored;
    return !decoder.hasError();
}

}  // namespace platform
