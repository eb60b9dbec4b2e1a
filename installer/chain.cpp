#include "installer/chain.h"

#include <zlib.h>

#include <QFile>
#include <vector>

#include "installer/archive.h"
#include "platform/codepage.h"

namespace {

struct Record {
    qint64 start = 0;   // offset of the packed-length field
    qint64 length = 0;  // packed length
};

class Walker {
  public:
    Walker(QFile& file, qint64 imageEnd) : file_(file), imageEnd_(imageEnd) {}

    // Reads the record whose back pointer is at `pos`; checks it fits exactly.
    Record take(qint64& pos, const char* what) {
        if (pos < imageEnd_ || pos + 4 > file_.size())
            throw ArchiveError(
                QStringLiteral("no room for the %1 record").arg(QString::fromUtf8(what)));
        Record r;
        r.start = ReadU32(file_, pos);
        if (r.start < imageEnd_ || r.start + 8 > pos + 4)
            throw ArchiveError(QStringLiteral("back pointer of the %1 record at %2 points to %3")
                                   .arg(QString::fromUtf8(what))
                                   .arg(pos)
                                   .arg(r.start));
        r.length = ReadU32(file_, r.start);
        if (r.start + 4 + r.length != pos)
            throw ArchiveError(
                QStringLiteral(
                    "packed length of the %1 record at %2 does not reach its back pointer")
                    .arg(QString::fromUtf8(what))
                    .arg(r.start));
        pos = r.start - 4;
        return r;
    }

    // Steps back over a count field without reading it: the number of
    // entries comes from the list record.
    void skipCount(qint64& pos) {
        if (pos + 2 < imageEnd_) throw ArchiveError(QStringLiteral("no room for a count field"));
        pos -= 2;
    }

    // Inflates a record's body in memory; keeps the bytes only when asked.
    QByteArray inflateBody(const Record& r, const char* what, bool keep) {
        if (r.length == 0) return {};
        if (r.length < 4 + 6)
            throw ArchiveError(
                QStringLiteral("the %1 record is too short").arg(QString::fromUtf8(what)));
        const qint64 expected = ReadU32(file_, r.start + 4);
        z_stream z{};
        if (inflateInit(&z) != Z_OK) throw ArchiveError(QStringLiteral("zlib failed"));
        std::vector<char> in(static_cast<size_t>(kZlibBuffer));
        std::vector<unsigned char> out(static_cast<size_t>(kStreamChunk));
        QByteArray kept;
        qint64 remaining = r.length - 4;
        qint64 produced = 0;
        int rc = Z_OK;
        if (!file_.seek(r.start + 8)) {
            inflateEnd(&z);
            throw ArchiveError(QStringLiteral("seek error"));
        }
        while (rc != Z_STREAM_END) {
            if (z.avail_in == 0) {
                if (remaining == 0) break;
                const qint64 got = file_.read(in.data(), std::min<qint64>(kZlibBuffer, remaining));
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
            if (keep && produced <= 16 * 1024 * 1024)
                kept.append(reinterpret_cast<const char*>(out.data()), have);
            if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_in == 0)) break;
            if (produced > expected) break;
        }
        const bool whole = rc == Z_STREAM_END && z.avail_in == 0 && remaining == 0;
        inflateEnd(&z);
        if (!whole || produced != expected)
            throw ArchiveError(QStringLiteral("the %1 record does not unpack cleanly")
                                   .arg(QString::fromUtf8(what)));
        return kept;
    }

    static QStringList lines(const QByteArray& text) { return ListLines(text); }

  private:
    QFile& file_;
    qint64 imageEnd_;
};

}  // namespace

ChainCheck VerifySetupArchive(const QString& path) {
    ChainCheck check;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.problem = QStringLiteral("cannot open %1").arg(path);
        return check;
    }
    const qint64 imageEnd = ExecutableImageSize(file);
    if (imageEnd < 0) {
        check.problem = QStringLiteral("%1 is not a whole executable").arg(path);
        return check;
    }
    if (file.size() > 0x7FFFFFFF) {
        check.problem = QStringLiteral("%1 is too large").arg(path);
        return check;
    }
    try {
        Walker w(file, imageEnd);
        qint64 pos = file.size() - 4;
        const Record options = w.take(pos, "options");
        const Record langList = w.take(pos, "language list");
        const QStringList languages = Walker::lines(w.inflateBody(langList, "language list", true));
        for (const QString& entry : languages)
            if (!IsBareFileName(entry))
                throw ArchiveError(
                    QStringLiteral("the language list names \"%1\", which is not a file name")
                        .arg(entry));
        w.skipCount(pos);
        std::vector<Record> langs;
        for (qsizetype i = 0; i < languages.size(); ++i)
            langs.push_back(w.take(pos, "language file"));
        const Record dirList = w.take(pos, "folder list");
        const Record fileList = w.take(pos, "file list");
        const QStringList files = Walker::lines(w.inflateBody(fileList, "file list", true));
        w.skipCount(pos);
        std::vector<Record> records;
        for (qsizetype i = 0; i < files.size(); ++i) records.push_back(w.take(pos, "package file"));
        const Record uninstall = w.take(pos, "uninstaller");
        const Record launcher = w.take(pos, "launcher");
        if (launcher.start != imageEnd)
            throw ArchiveError(
                QStringLiteral("the chain does not begin where the executable ends"));

        w.inflateBody(options, "options", false);
        for (const Record& r : langs) w.inflateBody(r, "language file", false);
        w.inflateBody(dirList, "folder list", false);
        for (const Record& r : records) w.inflateBody(r, "package file", false);
        w.inflateBody(uninstall, "uninstaller", false);
        w.inflateBody(launcher, "launcher", false);
        check.fileCount = static_cast<int>(files.size());
        check.languageCount = static_cast<int>(languages.size());
        check.ok = true;
    } catch (const ArchiveError& e) {
        check.problem = e.message();
    }
    return check;
}
