/*
 * Wraps the platform Windows-1251 codec: a character fits only if it encodes and is not U+FFFD,
 * text converts whole or not at all, and bytes decode to QString.
 */
#include "halloffame/codepage.h"

#include "platform/codepage.h"

namespace brikolo {

bool FitsCp1251(QChar ch) {
    QByteArray ignored;
    return ch.unicode() != 0xFFFD && platform::EncodeCp1251(QString(ch), ignored);
}

std::optional<std::string> ToCp1251(const QString& text) {
    QByteArray bytes;
    if (!platform::EncodeCp1251(text, bytes)) return std::nullopt;
    return bytes.toStdString();
}

QString FromCp1251(std::string_view bytes) {
    return platform::DecodeCp1251(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace brikolo
