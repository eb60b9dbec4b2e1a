/*
 * Checks the installer's archive code against files on disk: whole-file zlib packing behind a
 * 4-byte length, the naming of work files, and the chain of records appended behind a program
 * image and read back from its end. ArchiveTest keeps one archive file open for both writing and
 * reading. StartArchive writes the program-sized prefix, Append and AppendCount add records and
 * count fields, and End gives the offset of the newest back pointer, where ExtractRecord and
 * ExtractList start. Each extraction moves that offset to the back pointer of the record before
 * it, so a chain read to its start leaves it at the prefix size minus 4. The archive is closed
 * before StartArchive runs again, because an open QFile must not be given a new name.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "installer/archive.h"
#include "tests/installer/fixture.h"

using namespace brikolo::installer;

namespace {

// Folds bytes 3 down to 0 into a little-endian 32-bit value, so the bytes 0A 00 00 00 give 10.
// Four bytes must exist from `at`.
quint32 U32(const QByteArray& b, qsizetype at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The inverse of U32: 10 becomes 0A 00 00 00. Tests use it to forge length fields.
QByteArray Le32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// The reference stream: zlib's one-call compress2 at level 9, which CompressFile's output must
// match byte for byte.
QByteArray Zlib9(const QByteArray& data) {
    // compressBound gives the worst case, so one call always has room. compress2 then puts the
    // real size into `size` for the truncate below.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(data.constData()),
                        static_cast<uLong>(data.size()), 9),
              Z_OK);
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

class ArchiveTest : public ::testing::Test {
  protected:
    // Paths inside the fixture's own temporary folder, which is removed with the fixture.
    QString P(const QString& name) const { return dir.filePath(name); }
    QString P(const char* name) const { return P(QString::fromUtf8(name)); }

    // An archive file that starts with `prefix` bytes standing for a program.
    void StartArchive(qsizetype prefix = 100) {
        // Truncate drops an archive left under the same name by an earlier case.
        archive.setFileName(P("archive.bin"));
        ASSERT_TRUE(archive.open(QIODevice::ReadWrite | QIODevice::Truncate));
        archive.write(QByteArray(prefix, 'P'));
        // The chain begins at prefixSize, so a chain read to its start ends with the position at
        // prefixSize - 4.
        prefixSize = prefix;
    }
    // Builds a record from bytes alone: the content goes into a source file of that name, is
    // appended, and the source is deleted.
    void Append(const char* name, const QByteArray& content) {
        WriteAll(P(name), content);
        AppendRecord(archive, P(name));
        QFile::remove(P(name));
    }
    // The 16-bit count sits between records; ExtractList passes over it, and SkipCount steps over
    // it by hand.
    void AppendCount(quint16 n) {
        archive.seek(archive.size());
        WriteU16(archive, n);
    }
    // The last four bytes are the newest record's back pointer, where reading starts. With a
    // 100-byte prefix and one 8-byte empty record, End() is 104.
    qint32 End() const { return static_cast<qint32>(archive.size() - 4); }

    QTemporaryDir dir;
    QFile archive;
    qsizetype prefixSize = 0;
};

}  // namespace

TEST_F(ArchiveTest, CompressFileWritesLengthAndZlibStream) {
    // 1,300,000 bytes are two full 524,288-byte feeds and a partial third.
    const QByteArray source = Payload(1300000, 7);  // several 512 KiB feeds
    WriteAll(P("source.bin"), source);
    ASSERT_TRUE(CompressFile(P("source.bin"), P("source.pack")));
    const QByteArray body = ReadAll(P("source.pack"));
    ASSERT_GT(body.size(), 6);
    // The packed file starts with the source length, little-endian, and the zlib stream follows
    // from byte 4.
    EXPECT_EQ(U32(body, 0), static_cast<quint32>(source.size()));
    EXPECT_EQ(static_cast<unsigned char>(body[4]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(body[5]), 0xDA);
    // level 9, window 15, memory level 8, default strategy: what compress2 makes
    EXPECT_EQ(body.mid(4), Zlib9(source));
    // The round trip must give the source back exactly.
    ASSERT_TRUE(DecompressFile(P("source.pack"), P("back.bin")));
    EXPECT_EQ(ReadAll(P("back.bin")), source);
}

TEST_F(ArchiveTest, CompressAndDecompressFailures) {
    // A missing source gives false and leaves no pack file behind.
    EXPECT_FALSE(CompressFile(P("missing"), P("missing.pack")));
    EXPECT_FALSE(QFile::exists(P("missing.pack")));

    // An empty source still packs, and it unpacks to an existing file of 0 bytes.
    WriteAll(P("empty"), QByteArray());
    ASSERT_TRUE(CompressFile(P("empty"), P("empty.pack")));
    ASSERT_TRUE(DecompressFile(P("empty.pack"), P("empty.out")));
    EXPECT_TRUE(QFile::exists(P("empty.out")));
    EXPECT_EQ(ReadAll(P("empty.out")).size(), 0);

    const QByteArray source = Payload(100000, 3);
    WriteAll(P("s"), source);
    ASSERT_TRUE(CompressFile(P("s"), P("s.pack")));
    const QByteArray body = ReadAll(P("s.pack"));
    // Each case damages the valid pack in one way, and DecompressFile must refuse every one of
    // them.
    struct Case {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"short header", body.left(3)},
        {"stream cut in half", body.left(body.size() / 2)},
        {"stream corrupted",
         [&] {
             QByteArray b = body;
             // Flipping bits at byte 100 changes the zlib stream, past the 4-byte length.
             b[100] = static_cast<char>(b[100] ^ 0x55);
             return b;
         }()},
        {"length larger than the stream",
         Le32(static_cast<quint32>(source.size() + 1)) + body.mid(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(P("bad.pack"), c.body);
        // Stale output is written first, so the check below shows that a failed unpack removes an
        // existing target instead of leaving old or partial bytes.
        WriteAll(P("bad.out"), "old content");
        EXPECT_FALSE(DecompressFile(P("bad.pack"), P("bad.out")));
        EXPECT_FALSE(QFile::exists(P("bad.out")));
    }
}

// Only the last path component's extension is replaced. The dot in "/w.d" is ignored, a name
// without an extension gets ".pack" appended, and an existing ".pack" gets a second one.
TEST_F(ArchiveTest, PackPathReplacesTheExtension) {
    EXPECT_EQ(PackPath(QStringLiteral("/w/Vavev.exe")), QStringLiteral("/w/Vavev.pack"));
    EXPECT_EQ(PackPath(QStringLiteral("/w/options.ini")), QStringLiteral("/w/options.pack"));
    EXPECT_EQ(PackPath(QStringLiteral("/w.d/cubes")), QStringLiteral("/w.d/cubes.pack"));
    EXPECT_EQ(PackPath(QStringLiteral("/w/data.pack")), QStringLiteral("/w/data.pack.pack"));
}

// The edge cases of the record chain, each on its own small archive.
TEST_F(ArchiveTest, RecordChainEdgeCases) {
    // Each case is a closure over the fixture. The loop at the end runs it after emptying the out
    // folder and closing the archive.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"only the options record",
         [&] {
             StartArchive();
             Append("options.ini", "[Options]\r\nProductForeignName=Brikolo\r\n");
             qint32 pos = End();
             EXPECT_EQ(pos, archive.size() - 4);
             // Reads the back pointer at pos, writes that record to the target through a work
             // file, and moves pos to the previous pointer.
             ExtractRecord(archive, pos, P("out/options.ini"));
             EXPECT_EQ(ReadAll(P("out/options.ini")),
                       QByteArray("[Options]\r\nProductForeignName=Brikolo\r\n"));
             // No record is left, so pos is the four bytes before the chain: 100 - 4 = 96.
             EXPECT_EQ(pos, prefixSize - 4);
             // The work file beside the target, named by PackPath, is gone once extraction ends.
             EXPECT_FALSE(QFile::exists(P("out/options.pack")));
         }},
        {"an empty record",
         [&] {
             StartArchive();
             // The source cannot be read, so the record is empty: a zero length plus its back
             // pointer, 8 bytes in all.
             AppendRecord(archive, P("does-not-exist"));  // cannot be packed
             EXPECT_EQ(archive.size(), prefixSize + 8);
             qint32 pos = End();
             // An empty record creates no file but is still stepped over.
             ExtractRecord(archive, pos, P("out/nothing.ini"));
             EXPECT_FALSE(QFile::exists(P("out/nothing.ini")));
             EXPECT_FALSE(QFile::exists(P("out/nothing.pack")));
             EXPECT_EQ(pos, prefixSize - 4);
         }},
        {"wrong count fields read the same",
         [&] {
             // The archive is built twice, once with the true count 2 and once with 999.
             // ExtractList must give the same list, files and end position both times, so it does
             // not depend on the count's value.
             QStringList results[2];
             qint32 ends[2] = {0, 0};
             for (int k = 0; k < 2; ++k) {
                 archive.close();
                 StartArchive();
                 Append("a.ini", "first");
                 Append("b.ini", "second");
                 AppendCount(k == 0 ? 2 : 999);
                 // The list is appended last so that it is read first. Its lines name the records
                 // that come before the count.
                 Append("listlang.dat", "a.ini\r\nb.ini\r\n");
                 qint32 pos = End();
                 const QString folder = P(QStringLiteral("out%1/").arg(k));
                 QDir().mkpath(folder);
                 // Unpacks the named list, passes over the count, then unpacks each record the
                 // list names into the folder.
                 results[k] = ExtractList(archive, pos, QStringLiteral("listlang.dat"), folder);
                 ends[k] = pos;
                 EXPECT_EQ(ReadAll(folder + "a.ini"), QByteArray("first"));
                 EXPECT_EQ(ReadAll(folder + "b.ini"), QByteArray("second"));
             }
             EXPECT_EQ(results[0], results[1]);
             EXPECT_EQ(ends[0], ends[1]);
             EXPECT_EQ(ends[0], prefixSize - 4);
         }},
        {"entries unpack last to first",
         [&] {
             StartArchive();
             const QStringList names = {"one.lng", "two.lng", "three.lng", "four.lng"};
             // The records are appended in list order, one to four, so reading from the end meets
             // "four" first.
             for (const QString& n : names) Append(n.toUtf8().constData(), n.toUtf8() + " content");
             AppendCount(4);
             Append("listfiles.dat", ListText(names));
             qint32 pos = End();
             QDir().mkpath(P("out"));
             ExtractRecord(archive, pos, P("out/listfiles.dat"));
             // Here the count between the list and the entries has to be stepped over by hand.
             SkipCount(pos);
             const QStringList lines = LoadLines(P("out/listfiles.dat"));
             ASSERT_EQ(lines, names);
             // The list is walked backwards to match the chain, in which the newest record comes
             // first.
             for (qsizetype i = lines.size() - 1; i >= 0; --i) {
                 ExtractRecord(archive, pos, P("out/") + lines[i]);
                 EXPECT_EQ(ReadAll(P("out/") + lines[i]), lines[i].toUtf8() + " content");
             }
             EXPECT_EQ(pos, prefixSize - 4);
         }},
        {"a packed length past the end",
         [&] {
             // A record cut short: its length field promises more than is left.
             StartArchive();
             WriteAll(P("x.ini"), Payload(50000, 9));
             ASSERT_TRUE(CompressFile(P("x.ini"), P("x.body")));
             const QByteArray body = ReadAll(P("x.body"));
             // The length field promises the whole packed body but only half of it follows. The
             // back pointer still names the record's start.
             archive.write(Le32(static_cast<quint32>(body.size())));
             archive.write(body.left(body.size() / 2));
             archive.write(Le32(static_cast<quint32>(prefixSize)));
             archive.flush();
             qint32 pos = End();
             // No exception is expected: no target or work file is written, and pos still moves
             // past the record.
             ExtractRecord(archive, pos, P("out/x.ini"));
             EXPECT_FALSE(QFile::exists(P("out/x.ini")));
             EXPECT_FALSE(QFile::exists(P("out/x.pack")));
             EXPECT_EQ(pos, prefixSize - 4);
         }},
        {"a longer existing target is overwritten exactly",
         [&] {
             StartArchive();
             Append("t.ini", "short");
             // A 10,000-byte file is in the way first. Extraction must leave exactly the 5 bytes
             // of "short", without the old tail.
             WriteAll(P("out/t.ini"), Payload(10000, 5));
             qint32 pos = End();
             ExtractRecord(archive, pos, P("out/t.ini"));
             EXPECT_EQ(ReadAll(P("out/t.ini")), QByteArray("short"));
         }},
        {"the uninstaller's archive reads back language, options, files, folders",
         [&] {
             // A 3000-byte prefix, so the final 2996 shows that the walk stopped at the program's
             // end, not at a fixed offset.
             StartArchive(3000);
             Append("listdirs.dat", "\\Language\r\n\\Help\r\n");
             Append("listfiles.dat", "\\cubes\r\n");
             Append("options.ini", "[Options]\r\nInitDir=/home/u/Games/\r\n");
             Append("english.ini", "[Main]\r\nName=English\r\n");
             qint32 pos = End();
             // This is the reverse of the append order, because each extraction takes the newest
             // record that remains.
             const char* order[] = {"english.ini", "options.ini", "listfiles.dat", "listdirs.dat"};
             for (const char* name : order) ExtractRecord(archive, pos, P("out/") + name);
             EXPECT_EQ(ReadAll(P("out/english.ini")), QByteArray("[Main]\r\nName=English\r\n"));
             EXPECT_EQ(ReadAll(P("out/options.ini")),
                       QByteArray("[Options]\r\nInitDir=/home/u/Games/\r\n"));
             EXPECT_EQ(LoadLines(P("out/listfiles.dat")), QStringList{"\\cubes"});
             EXPECT_EQ(LoadLines(P("out/listdirs.dat")), (QStringList{"\\Language", "\\Help"}));
             EXPECT_EQ(pos, 3000 - 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an empty out folder, so no file left by an earlier case can satisfy a
        // check.
        QDir(P("out")).removeRecursively();
        QDir().mkpath(P("out"));
        // Closing lets the case's StartArchive give the QFile its name again.
        archive.close();
        c.run();
    }
}

TEST_F(ArchiveTest, AppendRecordWritesTheLayout) {
    StartArchive(10);
    const QByteArray content = Payload(70000, 11);  // over one 65000-byte copy chunk
    WriteAll(P("f.dat"), content);
    // Expected layout: a 4-byte packed length, then the packed body (4-byte source size and zlib
    // stream), then a 4-byte pointer to where the record began.
    AppendRecord(archive, P("f.dat"));
    EXPECT_TRUE(QFile::exists(P("f.dat")));    // the source stays
    EXPECT_FALSE(QFile::exists(P("f.pack")));  // the work file goes
    archive.flush();
    const QByteArray all = ReadAll(P("archive.bin"));
    const quint32 length = U32(all, 10);
    // With the 10-byte prefix the file is 10 + 4 + length + 4 bytes. The packed body starts at 14,
    // and its zlib stream starts at 18 and runs length - 4 bytes.
    ASSERT_EQ(all.size(), 10 + 4 + static_cast<qsizetype>(length) + 4);
    // The back pointer holds 10, the offset of this record's own length field.
    EXPECT_EQ(U32(all, all.size() - 4), 10u);
    EXPECT_EQ(U32(all, 14), static_cast<quint32>(content.size()));
    EXPECT_EQ(all.mid(18, length - 4), Zlib9(content));
}

TEST_F(ArchiveTest, DamagedPointersGiveAnErrorNotACrash) {
    struct Case {
        const char* name;
        quint32 backPointer;
    } cases[] = {
        {"points at itself", 0},  // replaced below by the pointer's own offset
        {"points forwards", 0xFFFFFFF0u},
        {"points behind its own length field", 0},
    };
    // Each case builds a one-record archive and overwrites its back pointer.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        archive.close();
        StartArchive();
        Append("a.ini", "aaaa");
        const qint32 end = End();
        quint32 bp = cases[i].backPointer;
        // Case 0 stores `end`, the pointer's own offset. Case 2 stores `end - 2`, two bytes before
        // the pointer.
        if (i == 0) bp = static_cast<quint32>(end);
        if (i == 2) bp = static_cast<quint32>(end - 2);
        archive.seek(end);
        WriteU32(archive, bp);
        archive.flush();
        qint32 pos = end;
        // Each damaged pointer must raise TArchiveError instead of leading the read outside the
        // chain.
        EXPECT_THROW(ExtractRecord(archive, pos, P("out.ini")), TArchiveError);
    }
    // A start before the file or at its very end is refused the same way.
    qint32 outside = -4;
    EXPECT_THROW(ExtractRecord(archive, outside, P("out.ini")), TArchiveError);
    qint32 beyond = static_cast<qint32>(archive.size());
    EXPECT_THROW(ExtractRecord(archive, beyond, P("out.ini")), TArchiveError);

    // A list naming a path outside the folder is refused before anything is unpacked.
    archive.close();
    StartArchive();
    Append("x", "payload");
    AppendCount(1);
    Append("listlang.dat", "../escape.ini\r\n");
    qint32 pos = End();
    QDir().mkpath(P("w"));
    // ExtractList must throw on "../escape.ini" before writing anything, so no escape.ini appears
    // one level above w/.
    EXPECT_THROW(ExtractList(archive, pos, QStringLiteral("listlang.dat"), P("w/")), TArchiveError);
    EXPECT_FALSE(QFile::exists(P("escape.ini")));
}

// The built setup program carries no archive, so its image size is its whole file. Plain text and
// a copy with 100 bytes cut off both give -1. The QFile form and the path form are both used.
TEST(ExecutableImage, SizeOfTheBuiltSetupIsItsWholeFile) {
    QFile setup(QStringLiteral(SETUP_PROGRAM));
    ASSERT_TRUE(setup.open(QIODevice::ReadOnly));
    EXPECT_EQ(ExecutableImageSize(setup), setup.size());
    QTemporaryDir dir;
    WriteAll(dir.filePath("text"), "not a program at all, just some text");
    EXPECT_EQ(ExecutableImageSize(dir.filePath("text")), -1);
    const QByteArray image = ReadAll(QStringLiteral(SETUP_PROGRAM));
    WriteAll(dir.filePath("cut"), image.left(image.size() - 100));
    EXPECT_EQ(ExecutableImageSize(dir.filePath("cut")), -1);
}

TEST_F(ArchiveTest, RecordsPassThroughPackWorkFiles) {
    StartArchive();
    Append("options.ini", "[Options]\r\n");
    // A folder in the place of the work file: unpacking cannot create it.
    QDir().mkpath(P("out/options.pack"));
    qint32 pos = End();
    // The folder at the work file's path makes extraction throw, and the target is not created.
    EXPECT_THROW(ExtractRecord(archive, pos, P("out/options.ini")), TArchiveError);
    EXPECT_FALSE(QFile::exists(P("out/options.ini")));

    // Appending: a source whose work file cannot be written becomes an empty record.
    WriteAll(P("src/data.bin"), Payload(1000, 1));
    QDir().mkpath(P("src/data.pack"));
    const qint64 before = archive.size();
    // src/data.pack is a folder, so packing fails, and AppendRecord writes an empty record instead
    // of failing.
    AppendRecord(archive, P("src/data.bin"));
    EXPECT_EQ(archive.size(), before + 8);
    archive.flush();
    const QByteArray all = ReadAll(P("archive.bin"));
    // A zero length, then the back pointer holding `before`, where this record starts.
    EXPECT_EQ(U32(all, before), 0u);
    EXPECT_EQ(U32(all, before + 4), static_cast<quint32>(before));
    EXPECT_TRUE(QFile::exists(P("src/data.bin")));
}
