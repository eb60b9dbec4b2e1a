/*
 * Checks a setup program's appended record chain without writing anything. VerifySetupArchive
 * finds where the ELF image ends, then a Walker steps back from the file's last four bytes. Each
 * record's back pointer, length field and body must join exactly, and the records must come in a
 * fixed order ending with the launcher at the image's end. Only after the whole layout fits is
 * every body inflated in memory, keeping just the two lists whose entries set the record counts.
 * Any mismatch becomes a TArchiveError whose message is returned as the problem.
 */
#include "installer/chain.h"

#include <zlib.h>

#include <QFile>
#include <vector>

#include "installer/archive.h"
#include "platform/codepage.h"

namespace brikolo::installer {

namespace {

struct Record {
    qint64 Start = 0;   // offset of the packed-length field
    qint64 Length = 0;  // packed length
};

class Walker {
  public:
    Walker(QFile& file, qint64 imageEnd) : File(file), ImageEnd(imageEnd) {}

    // Reads the record whose back pointer is at `pos`; checks it fits exactly.
    Record Take(qint64& pos, const char* what) {
        // The back pointer must lie after the image and wholly inside the file.
        if (pos < ImageEnd || pos + 4 > File.size())
            throw TArchiveError(
                QStringLiteral("no room for the %1 record").arg(QString::fromUtf8(what)));
        Record r;
        r.Start = ReadU32(File, pos);
        // Start + 8 > pos + 4 is Start + 4 > pos: the 4-byte length field must end at or before
        // the back pointer.
        if (r.Start < ImageEnd || r.Start + 8 > pos + 4)
            throw TArchiveError(QStringLiteral("back pointer of the %1 record at %2 points to %3")
                                    .arg(QString::fromUtf8(what))
                                    .arg(pos)
                                    .arg(r.Start));
        r.Length = ReadU32(File, r.Start);
        // The length must fill the gap exactly: with Start 100 and the back pointer at 124, only a
        // length of 20 passes.
        if (r.Start + 4 + r.Length != pos)
            throw TArchiveError(
                QStringLiteral(
                    "packed length of the %1 record at %2 does not reach its back pointer")
                    .arg(QString::fromUtf8(what))
                    .arg(r.Start));
        // Start - 4 is the previous record's back pointer: 96 in the example.
        pos = r.Start - 4;
        return r;
    }

    // Steps back over a count field without reading it: the number of
    // entries comes from the list record.
    void SkipCountField(qint64& pos) {
        if (pos + 2 < ImageEnd) throw TArchiveError(QStringLiteral("no room for a count field"));
        pos -= 2;
    }

    // Inflates a record's body in memory; keeps the bytes only when asked.
    QByteArray InflateBody(const Record& r, const char* what, bool keep) {
        // A zero-length record is the empty record AppendRecord writes when a source could not be
        // packed.
        if (r.Length == 0) return {};
        // The 4-byte unpacked length plus zlib's 2-byte header and 4-byte checksum is the least a
        // body can hold.
        if (r.Length < 4 + 6)
            throw TArchiveError(
                QStringLiteral("the %1 record is too short").arg(QString::fromUtf8(what)));
        const qint64 expected = ReadU32(File, r.Start + 4);
        z_stream z{};
        if (inflateInit(&z) != Z_OK) throw TArchiveError(QStringLiteral("zlib failed"));
        std::vector<char> in(static_cast<size_t>(ZlibBuffer));
        std::vector<unsigned char> out(static_cast<size_t>(StreamChunk));
        QByteArray kept;
        qint64 remaining = r.Length - 4;
        qint64 produced = 0;
        int rc = Z_OK;
        if (!File.seek(r.Start + 8)) {
            inflateEnd(&z);
            throw TArchiveError(QStringLiteral("seek error"));
        }
        while (rc != Z_STREAM_END) {
            if (z.avail_in == 0) {
                if (remaining == 0) break;
                // Reads are capped at the bytes left in the record, so the back pointer behind it
                // never reaches zlib.
                const qint64 got = File.read(in.data(), std::min<qint64>(ZlibBuffer, remaining));
                if (got <= 0) break;
                remaining -= got;
                z.next_in = reinterpret_cast<Bytef*>(in.data());
                z.avail_in = static_cast<uInt>(got);
            }
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            const qint64 have = static_cast<qint64>(out.size() - z.avail_out);
            produced += have;
            // Beyond 16 MiB, output is still counted against expected but no longer kept.
            if (keep && produced <= 16 * 1024 * 1024)
                kept.append(reinterpret_cast<const char*>(out.data()), have);
            // Z_BUF_ERROR with no input left means zlib wants more; the loop reads it or ends when
            // the record is used up.
            if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_in == 0)) break;
            if (produced > expected) break;
        }
        // Whole means the stream ended, every record byte was read and none was left over, so
        // trailing bytes inside a record fail too.
        const bool whole = rc == Z_STREAM_END && z.avail_in == 0 && remaining == 0;
        inflateEnd(&z);
        if (!whole || produced != expected)
            throw TArchiveError(QStringLiteral("the %1 record does not unpack cleanly")
                                    .arg(QString::fromUtf8(what)));
        return kept;
    }

    static QStringList Lines(const QByteArray& text) { return ListLines(text); }

  private:
    QFile& File;
    qint64 ImageEnd;
};

}  // namespace

TChainCheck VerifySetupArchive(const QString& path) {
    TChainCheck check;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.Problem = QStringLiteral("cannot open %1").arg(path);
        return check;
    }
    const qint64 imageEnd = ExecutableImageSize(file);
    if (imageEnd < 0) {
        check.Problem = QStringLiteral("%1 is not a whole executable").arg(path);
        return check;
    }
    // ExtractRecord keeps read positions in qint32, so a larger file could not be unpacked.
    if (file.size() > 0x7FFFFFFF) {
        check.Problem = QStringLiteral("%1 is too large").arg(path);
        return check;
    }
    try {
        Walker w(file, imageEnd);
        // The last four bytes are the options record's back pointer.
        qint64 pos = file.size() - 4;
        const Record options = w.Take(pos, "options");
        const Record langList = w.Take(pos, "language list");
        const QStringList languages = Walker::Lines(w.InflateBody(langList, "language list", true));
        for (const QString& entry : languages)
            if (!IsBareFileName(entry))
                throw TArchiveError(
                    QStringLiteral("the language list names \"%1\", which is not a file name")
                        .arg(entry));
        w.SkipCountField(pos);
        std::vector<Record> langs;
        // The language list's entry count sets how many language file records are taken.
        for (qsizetype i = 0; i < languages.size(); ++i)
            langs.push_back(w.Take(pos, "language file"));
        const Record dirList = w.Take(pos, "folder list");
        const Record fileList = w.Take(pos, "file list");
        // Only the file list is kept, to count the package records behind it.
        const QStringList files = Walker::Lines(w.InflateBody(fileList, "file list", true));
        w.SkipCountField(pos);
        std::vector<Record> records;
        for (qsizetype i = 0; i < files.size(); ++i) records.push_back(w.Take(pos, "package file"));
        const Record uninstall = w.Take(pos, "uninstaller");
        const Record launcher = w.Take(pos, "launcher");
        // The chain must begin exactly where the image ends, with no gap or overlap.
        if (launcher.Start != imageEnd)
            throw TArchiveError(
                QStringLiteral("the chain does not begin where the executable ends"));

        // Bodies are inflated only after the whole layout fits, and their bytes are not kept.
        w.InflateBody(options, "options", false);
        for (const Record& r : langs) w.InflateBody(r, "language file", false);
        w.InflateBody(dirList, "folder list", false);
        for (const Record& r : records) w.InflateBody(r, "package file", false);
        w.InflateBody(uninstall, "uninstaller", false);
        w.InflateBody(launcher, "launcher", false);
        check.FileCount = static_cast<int>(files.size());
        check.LanguageCount = static_cast<int>(languages.size());
        check.Ok = true;
    } catch (const TArchiveError& e) {
        check.Problem = e.Message();
    }
    return check;
}

}  // namespace brikolo::installer
