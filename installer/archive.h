#pragma once
// The record chain appended to the installer's and the uninstaller's program
// files. Each record: u32 packed length L, L bytes of packed body, u32 back
// pointer to the record's first byte. A packed body: u32 unpacked length, then
// one zlib stream. The chain is read from the end, record by record.
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

namespace brikolo::installer {

// An I/O failure or a damaged chain; the step in progress is abandoned.
// `message()` is for developers; users are told by the kind, the file and the
// system's error number.
class TArchiveError : public std::runtime_error {
  public:
    enum class TKind { Damaged, Read, Write };

    explicit TArchiveError(const QString& message) : std::runtime_error(message.toStdString()) {}
    TArchiveError(TKind kind, const QString& file, int code, const QString& message)
        : std::runtime_error(message.toStdString()), Kind(kind), File(file), Code(code) {}
    QString Message() const { return QString::fromStdString(what()); }

    TKind Kind = TKind::Damaged;
    QString File;  // the file that could not be read or written
    int Code = 0;  // the system's error number for Read and Write
};

inline constexpr qint64 CopyChunk = 65000;     // archive <-> .pack copies
inline constexpr qint64 StreamChunk = 524288;  // feeding or draining zlib
inline constexpr qint64 ZlibBuffer = 65536;    // zlib's own buffer

// `target` with its extension replaced by ".pack" (added when it has none).
QString PackPath(const QString& target);

// Writes `target` as a packed body of `source` (zlib level 9, window 15,
// memory level 8). On failure `target` is deleted.
bool CompressFile(const QString& source, const QString& target);

// Writes exactly the unpacked length of decompressed bytes from the packed
// body in `source` to `target`. On failure `target` is deleted. Work files
// are written whole and never through a link.
bool DecompressFile(const QString& source, const QString& target);
// The same; `writeError` tells a target that could not be written (a full
// disk, a link at its name) from a body that does not unpack.
bool DecompressFile(const QString& source, const QString& target, int& writeError);

// Unpacks the record whose back pointer stands at `readPosition` into
// `target` (through `target`'s ".pack" file) and moves `readPosition` to the
// back pointer of the record in front of it. Throws TArchiveError on an I/O
// error, a work file that cannot be written, or a back pointer that does not
// point backwards into the file. A body that does not unpack leaves no target.
void ExtractRecord(QFile& archive, qint32& readPosition, const QString& target);

// Steps the read position back over a u16 count field.
void SkipCount(qint32& readPosition);

// Unpacks the list record at `readPosition` into `folder` + `listName`, steps
// over the count field in front of it and unpacks one record per list entry,
// last entry first, each into `folder` + entry. Returns the entries in list
// order. Entries must be bare file names.
QStringList ExtractList(QFile& archive, qint32& readPosition, const QString& listName,
                        const QString& folder);

// Appends `source` as one record at the archive's end (an empty record when it
// cannot be packed). `source` stays in place.
void AppendRecord(QFile& archive, const QString& source);

// Lists: Windows-1251 text, one entry per line, every line ended by CR LF.
QStringList LoadLines(const QString& path);
QStringList ListLines(const QByteArray& text);
QByteArray ListText(const QStringList& entries);  // throws when not encodable

// True when `entry` can be used as a file name inside a folder: no separators,
// not "." or "..", not empty.
bool IsBareFileName(const QString& entry);

// Size of the executable image at the start of `file` (ELF): the furthest end
// of its headers, segments and sections. -1 when it is not a whole ELF image.
qint64 ExecutableImageSize(QFile& file);
qint64 ExecutableImageSize(const QString& path);

// Little-endian helpers over a QFile; they throw TArchiveError on short I/O.
quint32 ReadU32(QFile& file, qint64 at);
void WriteU32(QFile& file, quint32 value);
void WriteU16(QFile& file, quint16 value);

}  // namespace brikolo::installer
