/*
 * Builds and reads the chain of zlib-packed records that archive.h describes. AppendRecord packs a
 * source into its ".pack" work file with CompressFile, then copies that body to the archive's end
 * between its length and back pointer. ExtractRecord does the reverse: it copies a body out to the
 * target's ".pack" file, unpacks it with DecompressFile and leaves the read position on the record
 * in front. ExtractList pairs a list record with the records of its entries. ExecutableImageSize
 * finds where an ELF image ends, which is where appended data begins.
 */
#include "installer/archive.h"

#include <zlib.h>

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>

#include "platform/codepage.h"
#include "platform/fileops.h"

namespace brikolo::installer {

namespace {

QString Tr(const char* text) {
    return QString::fromUtf8(text);
}

// Stores the low byte first, so 0x01020304 becomes the bytes 04 03 02 01; GetU32 reads that order
// back, and the whole chain format relies on it.
void PutU32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

quint32 GetU32(const char* p) {
    quint32 v = 0;
    // Walks from the highest byte down, shifting the result left each time, so bytes 04 03 02 01
    // give 0x01020304 again.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// QFile gives no system error number here, so every read failure carries EIO.
TArchiveError ReadError(const QFile& file) {
    return TArchiveError(TArchiveError::TKind::Read, file.fileName(), EIO,
                         Tr("Read error in %1").arg(file.fileName()));
}

TArchiveError WriteError(const QString& path, int code) {
    return TArchiveError(TArchiveError::TKind::Write, path, code,
                         Tr("Cannot write %1: %2").arg(path, platform::ErrorReason(code)));
}

// Code 0, because the fault lies in the archive's content and not in a system call.
TArchiveError Damaged(const QFile& file, const QString& what) {
    return TArchiveError(TArchiveError::TKind::Damaged, file.fileName(), 0,
                         Tr("The archive in %1 is damaged: %2").arg(file.fileName(), what));
}

// Copies `count` bytes from `in`'s position into `out` in chunks; returns the
// number copied (less when `in` runs out).
qint64 CopyBytes(QFile& in, const std::function<bool(const char*, qint64)>& out, qint64 count) {
    // Each pass asks for at most CopyChunk bytes, so a 150000-byte copy reads 65000, 65000 and
    // 20000.
    std::vector<char> buffer(static_cast<size_t>(CopyChunk));
    qint64 done = 0;
    while (done < count) {
        const qint64 want = std::min<qint64>(CopyChunk, count - done);
        const qint64 got = in.read(buffer.data(), want);
        if (got < 0) throw ReadError(in);
        // A read error throws, but end of file only ends the loop, so callers compare the returned
        // count with what they asked for; a refused write returns -1 and leaves the caller to
        // report it.
        if (got == 0) break;
        if (!out(buffer.data(), got)) return -1;
        done += got;
    }
    return done;
}

// A target that could not be made whole does not stay with its old content.
void RemoveFailedTarget(const QString& target) {
    // For "/a.dat" the slash is at 0 and max(slash, 1) keeps "/" as the folder; a name without a
    // slash is looked up in ".".
    const qsizetype slash = target.lastIndexOf(QChar('/'));
    platform::TFolder folder;
    if (platform::TFolder::Open(
            slash < 0 ? QStringLiteral(".") : target.left(std::max<qsizetype>(slash, 1)), folder) !=
        0)
        return;
    const QString name = target.mid(slash + 1);
    // Only an entry the folder reports as a plain file is removed, so a link or folder at the
    // target's name stays; an unopenable folder removes nothing and reports nothing.
    if (folder.Entry(name) == platform::TFolder::TEntry::File) folder.RemoveFile(name);
}

// A ".pack" work file goes once read; a link standing at its name is not it.
void RemovePackFile(const QString& pack) {
    const qsizetype slash = pack.lastIndexOf(QChar('/'));
    platform::TFolder folder;
    if (platform::TFolder::Open(
            slash < 0 ? QStringLiteral(".") : pack.left(std::max<qsizetype>(slash, 1)), folder) !=
        0)
        return;
    const QString name = pack.mid(slash + 1);
    // Same lookup as RemoveFailedTarget: a missing pack, or one that is not a plain file, is left
    // alone without error.
    if (folder.Entry(name) == platform::TFolder::TEntry::File) folder.RemoveFile(name);
}

}  // namespace

quint32 ReadU32(QFile& file, qint64 at) {
    char b[4];
    // A failed seek or a short read both mean the chain points past the file's end, so they throw
    // Damaged rather than Read.
    if (!file.seek(at) || file.read(b, 4) != 4)
        throw Damaged(file, Tr("it ends before its records do"));
    return GetU32(b);
}

void WriteU32(QFile& file, quint32 value) {
    char b[4];
    PutU32(b, value);
    // A short write is reported as EIO.
    if (file.write(b, 4) != 4) throw WriteError(file.fileName(), EIO);
}

void WriteU16(QFile& file, quint16 value) {
    const char b[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    if (file.write(b, 2) != 2) throw WriteError(file.fileName(), EIO);
}

QString PackPath(const QString& target) {
    const QFileInfo info(target);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QChar('.'));
    // dot > 0 keeps a leading dot as part of the name: "dir/game.exe" gives "dir/game.pack",
    // "dir/readme" gives "dir/readme.pack" and "dir/.cfg" gives "dir/.cfg.pack".
    QString base = target.left(target.size() - name.size()) + (dot > 0 ? name.left(dot) : name);
    QString pack = base + QStringLiteral(".pack");
    // A target that is itself a ".pack" file must not be its own work file.
    if (pack == target) pack = target + QStringLiteral(".pack");
    return pack;
}

namespace {

// Deflates `length` bytes of `in` onto `out` behind their 4-byte length.
bool DeflateStream(QFile& in, qint64 length, platform::TNewFile& out) {
    z_stream z{};
    // The body's length field is a u32, so a source over 4294967295 bytes is refused before
    // anything is written; window 15 gives a zlib header and checksum around the data.
    if (length > 0xFFFFFFFFLL || deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    char head[4];
    PutU32(head, static_cast<quint32>(length));
    // The unpacked length goes first, as InflateStream and the chain reader expect; if this write
    // fails, the copy loop and the final flush are skipped.
    bool good = out.Write(head, 4);
    std::vector<char> inBuf(static_cast<size_t>(StreamChunk));
    std::vector<unsigned char> outBuf(static_cast<size_t>(ZlibBuffer));
    qint64 copied = 0;
    // Drains deflate until a call leaves room in outBuf, and on Z_FINISH until Z_STREAM_END, since
    // a full buffer or an unfinished stream means more output is pending.
    auto pump = [&](int flush) {
        int rc = Z_OK;
        do {
            z.next_out = outBuf.data();
            z.avail_out = static_cast<uInt>(outBuf.size());
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) return false;
            const qint64 have = static_cast<qint64>(outBuf.size() - z.avail_out);
            if (have > 0 && !out.Write(reinterpret_cast<const char*>(outBuf.data()), have))
                return false;
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        return true;
    };
    while (good && copied < length) {
        const qint64 got = in.read(inBuf.data(), std::min(StreamChunk, length - copied));
        // A short source ends the loop, and the copied == length check below then fails the whole
        // body.
        if (got <= 0) break;
        z.next_in = reinterpret_cast<Bytef*>(inBuf.data());
        z.avail_in = static_cast<uInt>(got);
        good = pump(Z_NO_FLUSH);
        copied += got;
    }
    z.next_in = nullptr;
    z.avail_in = 0;
    good = good && pump(Z_FINISH);
    // Runs on every path after a successful init, so the zlib state is freed even when a write
    // failed.
    deflateEnd(&z);
    return good && copied == length;
}

// Inflates `in` onto `out` until `expected` bytes came out; a write failure
// leaves its reason in `writeError`.
bool InflateStream(QFile& in, qint64 expected, platform::TNewFile& out, int& writeError) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    std::vector<char> inBuf(static_cast<size_t>(ZlibBuffer));
    std::vector<unsigned char> outBuf(static_cast<size_t>(StreamChunk));
    qint64 copied = 0;
    bool ended = false;
    bool good = true;
    // Stops once expected bytes came out, at stream end, on a write or stream failure, or when the
    // source runs out.
    while (good && !ended && copied < expected) {
        if (z.avail_in == 0) {
            const qint64 got = in.read(inBuf.data(), ZlibBuffer);
            if (got <= 0) break;
            z.next_in = reinterpret_cast<Bytef*>(inBuf.data());
            z.avail_in = static_cast<uInt>(got);
        }
        // Output room is capped at what is still expected, so no more than expected bytes are
        // written: with 10 expected and 4 written, room is 6.
        const qint64 room = std::min<qint64>(StreamChunk, expected - copied);
        z.next_out = outBuf.data();
        z.avail_out = static_cast<uInt>(room);
        const int rc = inflate(&z, Z_NO_FLUSH);
        const qint64 have = room - z.avail_out;
        if (have > 0 && !out.Write(reinterpret_cast<const char*>(outBuf.data()), have)) {
            // The write's system error is kept so the caller can tell a full disk or a link from a
            // body that does not unpack.
            writeError = out.Error();
            good = false;
        }
        copied += have;
        ended = rc == Z_STREAM_END;
        // A stalled stream with input left is as damaged as an error.
        const bool stalled = rc == Z_BUF_ERROR && have == 0 && z.avail_in != 0;
        // Z_BUF_ERROR with no input left only means zlib needs more, which the next pass reads;
        // any other code short of stream end fails the body.
        if (!ended && ((rc != Z_OK && rc != Z_BUF_ERROR) || stalled)) good = false;
    }
    inflateEnd(&z);
    // With expected 0 the loop never runs and empty output counts as success; a stream ending
    // early leaves copied short and fails.
    return good && copied == expected;
}

}  // namespace

bool CompressFile(const QString& source, const QString& target) {
    QFile in(source);
    platform::TNewFile out;
    // The && chain stops at the first failing step, so a source that will not open never creates
    // the target.
    const bool ok =
        in.open(QIODevice::ReadOnly) &&
        out.Create(target, platform::TFileKind::Data, platform::TSync::Transient) == 0 &&
        DeflateStream(in, in.size(), out) && out.Commit() == 0;
    if (!ok) {
        // Discard drops the unfinished new file; the removal then clears a plain file left at the
        // target's name.
        out.Discard();
        RemoveFailedTarget(target);
    }
    return ok;
}

bool DecompressFile(const QString& source, const QString& target) {
    int writeError = 0;
    return DecompressFile(source, target, writeError);
}

bool DecompressFile(const QString& source, const QString& target, int& writeError) {
    // writeError stays 0 when the source cannot be opened or lacks its 4-byte length, which marks
    // the failure as a body that does not unpack.
    writeError = 0;
    QFile in(source);
    platform::TNewFile out;
    bool ok = false;
    char head[4];
    if (in.open(QIODevice::ReadOnly) && in.read(head, 4) == 4) {
        writeError = out.Create(target, platform::TFileKind::Data, platform::TSync::Transient);
        // A Create failure stops here with its error already in writeError; InflateStream sets it
        // only when a write fails.
        ok = writeError == 0 && InflateStream(in, GetU32(head), out, writeError);
        if (ok) {
            // Commit's error replaces writeError, so a failed commit also counts as a write
            // failure.
            writeError = out.Commit();
            ok = writeError == 0;
        }
    }
    if (!ok) {
        out.Discard();
        // A link at the target's name is not the failed target: it stays.
        if (writeError != ELOOP) RemoveFailedTarget(target);
    }
    return ok;
}

void ExtractRecord(QFile& archive, qint32& readPosition, const QString& target) {
    const qint64 size = archive.size();
    // readPosition + 4LL widens to 64 bits, so a position near the qint32 limit cannot overflow
    // the check.
    if (readPosition < 0 || readPosition + 4LL > size)
        throw Damaged(archive, Tr("read position %1 lies outside the file").arg(readPosition));
    const qint64 start = ReadU32(archive, readPosition);
    // A record lies wholly in front of its back pointer; anything else would
    // send the reader forwards or in circles.
    if (start + 4 > readPosition)
        throw Damaged(
            archive,
            Tr("the record ending at offset %1 points to offset %2").arg(readPosition).arg(start));
    // Example: a record with its length field at 100 and a 20-byte body ends with a back pointer
    // of 100 at 124; start + 4 = 104 does not pass 124, so it is accepted.
    const qint64 length = ReadU32(archive, start);

    const QString pack = PackPath(target);
    {
        // out lives only in this block, so the pack file is finished before DecompressFile opens
        // it.
        platform::TNewFile out;
        int error = out.Create(pack, platform::TFileKind::Data, platform::TSync::Transient);
        if (error != 0) throw WriteError(pack, error);
        if (!archive.seek(start + 4)) throw ReadError(archive);
        const qint64 copied = CopyBytes(
            archive, [&](const char* data, qint64 n) { return out.Write(data, n); },
            std::min<qint64>(length, size - (start + 4)));
        error = copied < 0 ? out.Error() : out.Commit();
        if (error != 0) throw WriteError(pack, error);
    }
    // The position moves to the previous back pointer before unpacking, so it advances even when
    // this body does not unpack: 96 in the example above; a start below 4 makes it negative and
    // the next call throws Damaged.
    readPosition = static_cast<qint32>(start - 4);
    int writeError = 0;
    // The result is not checked: a body that does not unpack leaves no target, and only a write
    // failure throws below.
    DecompressFile(pack, target, writeError);
    RemovePackFile(pack);
    if (writeError != 0) throw WriteError(target, writeError);
}

void SkipCount(qint32& readPosition) {
    // No bounds check here; a position driven below 0 is caught by the next ExtractRecord.
    readPosition -= 2;
}

bool IsBareFileName(const QString& entry) {
    // The backslash check refuses a backslash-separated path that IsPlainName alone would let
    // through.
    return platform::IsPlainName(entry) && !entry.contains(QChar('\\'));
}

QStringList ExtractList(QFile& archive, qint32& readPosition, const QString& listName,
                        const QString& folder) {
    ExtractRecord(archive, readPosition, folder + listName);
    // The count field sits in front of the list record; the entries give the count, so it is
    // skipped unread.
    SkipCount(readPosition);
    QStringList entries = LoadLines(folder + listName);
    // Every entry is checked before any is unpacked, so a bad name throws before a single entry
    // file is written.
    for (const QString& e : entries)
        if (!IsBareFileName(e)) throw Damaged(archive, Tr("\"%1\" is not a file name").arg(e));
    // Records were appended in list order, so reading from the end meets the last entry first.
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        ExtractRecord(archive, readPosition, folder + entries[i]);
    return entries;
}

void AppendRecord(QFile& archive, const QString& source) {
    const QString pack = PackPath(source);
    // The result is not checked: a failed CompressFile removes the pack, so the open below fails
    // and an empty record is written.
    CompressFile(source, pack);
    if (!archive.seek(archive.size())) throw WriteError(archive.fileName(), EIO);
    const qint64 start = archive.pos();
    // The back pointer is a u32, so a record starting beyond 4294967295 cannot be addressed.
    if (start > 0xFFFFFFFFLL) throw WriteError(archive.fileName(), EFBIG);
    QFile in(pack);
    if (!in.open(QIODevice::ReadOnly)) {
        // An empty record is eight bytes: length 0, then a back pointer to itself.
        WriteU32(archive, 0);
        WriteU32(archive, static_cast<quint32>(start));
        return;
    }
    const qint64 length = in.size();
    WriteU32(archive, static_cast<quint32>(length));
    const qint64 copied = CopyBytes(
        in, [&](const char* data, qint64 n) { return archive.write(data, n) == n; }, length);
    if (copied < 0) throw WriteError(archive.fileName(), EIO);
    // A pack that yields fewer bytes than its size is a read failure.
    if (copied != length) throw ReadError(in);
    WriteU32(archive, static_cast<quint32>(start));
    in.close();
    // The pack is closed first so that it can be removed.
    RemovePackFile(pack);
}

QStringList LoadLines(const QString& path) {
    QFile f(path);
    // A missing or unreadable list reads as empty.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ListLines(f.readAll());
}

QStringList ListLines(const QByteArray& bytes) {
    const QString text = platform::DecodeCp1251(bytes);
    QString normal = text;
    // CR LF is replaced first; replacing lone CR before it would turn every CR LF into two line
    // breaks.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QChar('\r'), QChar('\n'));
    QStringList lines = normal.split(QChar('\n'));
    // Only the one empty piece after the final terminator goes: "a\r\nb\r\n" gives a and b,
    // "a\r\n\r\n" gives a and an empty entry, and an empty file gives no entries.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QByteArray ListText(const QStringList& entries) {
    QByteArray out;
    for (const QString& e : entries) {
        QByteArray line;
        if (!platform::EncodeCp1251(e, line))
            throw TArchiveError(
                Tr("\"%1\" cannot be written in the Windows-1251 code page").arg(e));
        // Every entry, the last included, ends with CR LF, which ListLines removes again.
        out += line + "\r\n";
    }
    return out;
}

qint64 ExecutableImageSize(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return ExecutableImageSize(f);
}

namespace {

// Reads the headers of a little-endian ELF file of either width, with every
// offset and length checked against the file's size.
struct TElfReader {
    QFile& File;
    // True for 64-bit (class 2) files; Word and the header offsets depend on it.
    bool Wide;
    // The file's size; every offset and length is checked against it.
    quint64 Size;

    static quint64 U16(const QByteArray& b, int at) {
        return static_cast<quint64>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
    }
    static quint64 U32(const QByteArray& b, int at) { return GetU32(b.constData() + at); }
    static quint64 U64(const QByteArray& b, int at) { return U32(b, at) | (U32(b, at + 4) << 32); }
    // A field that is 8 bytes wide in 64-bit files and 4 in 32-bit ones.
    quint64 Word(const QByteArray& b, int at64, int at32) const {
        return Wide ? U64(b, at64) : U32(b, at32);
    }
    bool Within(quint64 offset, quint64 length) const {
        // Written as a subtraction so offset plus length cannot wrap: offset 90 and length 20 fail
        // in a 100-byte file because 20 > 100 - 90.
        return offset <= Size && length <= Size - offset;
    }
    // Entry `index` of a table, or nothing when it does not lie in the file.
    QByteArray Entry(quint64 offset, quint64 index, quint64 entsize, int need) const {
        const quint64 at = offset + index * entsize;
        if (!Within(at, static_cast<quint64>(need)) || !File.seek(static_cast<qint64>(at)))
            return {};
        QByteArray b = File.read(need);
        // A short read gives an empty array, the same as an entry outside the file.
        return b.size() == need ? b : QByteArray();
    }

    // The end of what the program headers and their segments cover; 0 when
    // anything lies outside the file.
    quint64 ProgramEnd(const QByteArray& head) const {
        const quint64 phoff = Word(head, 0x20, 0x1C);
        const quint64 phentsize = U16(head, Wide ? 0x36 : 0x2A);
        const quint64 phnum = U16(head, Wide ? 0x38 : 0x2C);
        const int need = Wide ? 56 : 32;
        // 1 rather than 0 means no program headers, since 0 signals failure; the caller's max with
        // the header size outweighs it.
        if (phnum == 0) return 1;
        // An entry smaller than the fields read from it is refused; phnum and phentsize are both
        // 16-bit, so their product cannot overflow.
        if (phentsize < static_cast<quint64>(need) || !Within(phoff, phnum * phentsize)) return 0;
        quint64 end = phoff + phnum * phentsize;
        for (quint64 i = 0; i < phnum; ++i) {
            const QByteArray ph = Entry(phoff, i, phentsize, need);
            if (ph.isEmpty()) return 0;
            // p_offset and p_filesz: offsets 8 and 32 in 64-bit entries, 4 and 16 in 32-bit ones.
            const quint64 off = Word(ph, 8, 4), filesz = Word(ph, 32, 16);
            if (!Within(off, filesz)) return 0;
            end = std::max(end, off + filesz);
        }
        return end;
    }

    // The same for the section headers and the sections that take room.
    quint64 SectionEnd(const QByteArray& head) const {
        const quint64 shoff = Word(head, 0x28, 0x20);
        const quint64 shentsize = U16(head, Wide ? 0x3A : 0x2E);
        quint64 shnum = U16(head, Wide ? 0x3C : 0x30);
        const int need = Wide ? 64 : 40;
        // No section table at all; 1 for the same reason as in ProgramEnd.
        if (shoff == 0) return 1;
        if (shentsize < static_cast<quint64>(need)) return 0;
        if (shnum == 0) {  // extended numbering: the count sits in section 0
            const QByteArray first = Entry(shoff, 0, shentsize, need);
            if (first.isEmpty()) return 0;
            shnum = Word(first, 32, 20);
        }
        // shnum may now be a 32- or 64-bit value, so it is checked against Size / shentsize before
        // the multiplication could overflow.
        if (shnum > Size / shentsize || !Within(shoff, shnum * shentsize)) return 0;
        quint64 end = shoff + shnum * shentsize;
        for (quint64 i = 0; i < shnum; ++i) {
            const QByteArray sh = Entry(shoff, i, shentsize, need);
            if (sh.isEmpty()) return 0;
            const quint64 type = U32(sh, 4);
            // These take no room in the file, so their offset and size do not count.
            if (type == 8 /* no bits */ || type == 0 /* unused */) continue;
            const quint64 off = Word(sh, 24, 16), sz = Word(sh, 32, 20);
            if (!Within(off, sz)) return 0;
            end = std::max(end, off + sz);
        }
        return end;
    }
};

}  // namespace

qint64 ExecutableImageSize(QFile& file) {
    const qint64 size = file.size();
    // 52 bytes is the 32-bit ELF header; a shorter file cannot hold one.
    if (size < 52 || !file.seek(0)) return -1;
    const QByteArray head = file.read(64);
    // The magic is split in two literals because in "\x7FELF" the hex escape would swallow the E
    // as well.
    if (head.size() < 52 || !head.startsWith("\x7F"
                                             "ELF"))
        return -1;
    const int elfClass = static_cast<unsigned char>(head[4]);
    if (static_cast<unsigned char>(head[5]) != 1) return -1;  // little-endian only
    const bool wide = elfClass == 2;
    if (!wide && elfClass != 1) return -1;
    // A 64-bit header is 64 bytes, so a shorter read cannot hold its fields.
    if (wide && head.size() < 64) return -1;

    const TElfReader elf{file, wide, static_cast<quint64>(size)};
    const quint64 programs = elf.ProgramEnd(head);
    const quint64 sections = elf.SectionEnd(head);
    if (programs == 0 || sections == 0) return -1;
    // e_ehsize may claim a header larger than the standard 64 or 52 bytes; the furthest of header,
    // segments and sections is the image's end.
    const quint64 end = std::max({TElfReader::U16(head, wide ? 0x34 : 0x28),
                                  static_cast<quint64>(wide ? 64 : 52), programs, sections});
    // Example: in a 10000-byte file whose furthest section ends at 8000, the image ends at 8000
    // and the last 2000 bytes are appended data.
    return end <= elf.Size ? static_cast<qint64>(end) : -1;
}

}  // namespace brikolo::installer
