#pragma once
// Text encodings of the files we exchange with the Windows programs.
#include <QByteArray>
#include <QString>

namespace platform {

// Windows-1251 bytes to text. The one byte the code page leaves undefined
// (0x98) becomes U+FFFD.
QString DecodeCp1251(const QByteArray& bytes);

// Text to Windows-1251. Returns false, leaving `out` untouched, when a
// character has no place in the code page: nothing is ever dropped silently.
bool EncodeCp1251(const QString& text, QByteArray& out);

// Windows-1252, the code page of the Western European languages. Its five
// undefined bytes become U+FFFD.
QString DecodeCp1252(const QByteArray& bytes);
bool EncodeCp1252(const QString& text, QByteArray& out);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const QByteArray& bytes);

}  // namespace platform
