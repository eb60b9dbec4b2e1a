/*
 * Checks the packed setup against its byte layout and against damage. An independent reader walks
 * forwards from the end of the setup program image and compares each record with the standard
 * package contents. Each record is a little-endian 32-bit length, then a body holding a 32-bit
 * unpacked size and a zlib stream, then a 32-bit pointer back to the record's own start. Damaged,
 * truncated or padded copies must be refused both by VerifySetupArchive and by SetupMain, before
 * any window appears. All cases except two read the one package that PackageSuite packs once per
 * suite.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <random>

#include "installer/archive.h"
#include "installer/chain.h"
#include "installer/texts.h"
#include "installer/wizard.h"
#include "tests/installer/fixture.h"
#include "tests/installer/packagesuite.h"

using namespace brikolo::installer;
using namespace brikolo::setup;

namespace {

// A reader written from the layout alone, walking forwards from the end of
// the program image.
struct LayoutReader {
    // at is a byte offset into all, and every read advances it, so calls must follow the layout's
    // order exactly.
    explicit LayoutReader(QByteArray bytes, qsizetype start) : all(std::move(bytes)), at(start) {}

    quint32 U32() {
        quint32 v = 0;
        // Little-endian: the loop builds the value from the highest byte down, so the bytes 01 00
        // 00 00 give 1.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(all[at + i]);
        at += 4;
        return v;
    }
    quint16 U16() {
        const quint16 v = static_cast<quint16>(static_cast<unsigned char>(all[at]) |
                                               (static_cast<unsigned char>(all[at + 1]) << 8));
        at += 2;
        return v;
    }
    // One record; returns its unpacked content.
    QByteArray Record() {
        const qsizetype start = at;
        const quint32 length = U32();
        // The body holds at least the 4-byte unpacked size plus the two stream header bytes
        // checked below.
        EXPECT_GE(length, 6u);
        const QByteArray body = all.mid(at, length);
        at += length;
        // The trailing field points back to the record's start, which lets a reader walk the file
        // from its end. A record at offset 1000 with length 50 stores 1000 at offset 1054, and the
        // next record begins at 1058.
        EXPECT_EQ(U32(), static_cast<quint32>(start)) << "back pointer";
        quint32 unpacked = 0;
        // The body's first four bytes hold the unpacked size, little-endian like the other fields.
        for (int i = 3; i >= 0; --i)
            unpacked = (unpacked << 8) | static_cast<unsigned char>(body[i]);
        // The stream after the size must open with these two header bytes.
        EXPECT_EQ(static_cast<unsigned char>(body[4]), 0x78);
        EXPECT_EQ(static_cast<unsigned char>(body[5]), 0xDA);
        QByteArray out(static_cast<qsizetype>(unpacked), '\0');
        uLongf size = unpacked;
        // uncompress receives the body past its size field; it must succeed and fill exactly the
        // announced size.
        EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(body.constData() + 4),
                             static_cast<uLong>(body.size() - 4)),
                  Z_OK);
        EXPECT_EQ(size, unpacked);
        return out;
    }

    QByteArray all;
    qsizetype at;
};

// Uses the suite's package, packed with placeholder bytes for the launcher and the uninstaller.
class PackageTest : public PackageSuite {};

// Called inside the message callbacks to prove that a refusal is shown before any page or window
// appears.
bool AnyWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

}  // namespace

TEST_F(PackageTest, PackedBytesFollowTheLayout) {
    const QByteArray setup = ReadAll(QStringLiteral(SETUP_PROGRAM));
    const QByteArray all = ReadAll(built->Path);
    ASSERT_GT(all.size(), setup.size());
    // The archive is only appended, so the program bytes in front must stay identical.
    EXPECT_EQ(all.left(setup.size()), setup);  // the image is untouched
    const PackageContents contents = StandardPackage();
    LayoutReader r(all, setup.size());
    // The order is the launcher, the uninstaller, then each file in the description's order.
    EXPECT_EQ(r.Record(), contents.launcher);
    EXPECT_EQ(r.Record(), contents.uninstaller);
    QStringList entries;
    for (const auto& [entry, content] : contents.files) {
        EXPECT_EQ(r.Record(), content) << entry.toStdString();
        entries.append(entry);
    }
    // A 16-bit file count follows the file bodies. After it come the file list and the folder list
    // as CRLF-separated text with leading backslashes.
    EXPECT_EQ(r.U16(), contents.files.size());
    EXPECT_EQ(r.Record(), QByteArray("\\Language\\russian.lng\r\n\\Language\\english.lng\r\n"
                                     "\\Help\\cubes.html\r\n\\cubes\r\n"));
    EXPECT_EQ(r.Record(), QByteArray("\\Language\r\n\\Help\r\n"));
    // Language files come from the build's language folder, in the description's order.
    for (const QString& lang : contents.languages)
        EXPECT_EQ(r.Record(), ReadAll(QStringLiteral(LANGUAGE_DIR "/") + lang));
    EXPECT_EQ(r.U16(), 3);
    EXPECT_EQ(r.Record(), QByteArray("russian.ini\r\nukrainian.ini\r\nenglish.ini\r\n"));
    EXPECT_EQ(r.Record(), contents.options);
    // The reader must end exactly at the file's end; nothing may follow the options record.
    EXPECT_EQ(r.at, all.size());

    // The installer's own checker must agree, counting four files and three languages.
    const TChainCheck check = VerifySetupArchive(built->Path);
    EXPECT_TRUE(check.Ok) << check.Problem.toStdString();
    EXPECT_EQ(check.FileCount, 4);
    EXPECT_EQ(check.LanguageCount, 3);
}

TEST_F(PackageTest, PackingAgainReplacesAnEarlierPackage) {
    // packsetup given an already packed setup keeps only the program image
    QTemporaryDir dir;
    // The suite's package sits in the folder before packing, so the packing runs over an already
    // packed setup.
    QFile::copy(built->Path, dir.filePath("packed"));
    const QString again = BuildPackage(dir.path(), StandardPackage());
    ASSERT_FALSE(again.isEmpty());
    // Equal bytes show that the earlier archive was dropped rather than kept in front of the new
    // one.
    EXPECT_EQ(ReadAll(again), ReadAll(built->Path));
}

TEST_F(PackageTest, PackingRefusesBadDescriptions) {
    struct Case {
        const char* name;
        std::function<void(PackageContents&)> change;
    } cases[] = {
        {"file outside the product folder",
         [](PackageContents& s) {
             s.files.push_back({"\\..\\evil", "x"});
         }},
        {"file in an unlisted folder",
         [](PackageContents& s) {
             s.files.push_back({"\\Other\\a", "x"});
         }},
        {"child folder before its parent",
         [](PackageContents& s) {
             s.folders = {"\\Help\\Sub", "\\Help", "\\Language"};
         }},
        {"entry not starting with a backslash",
         [](PackageContents& s) {
             s.files.push_back({"cubes2", "x"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PackageContents contents = StandardPackage();
        // Each case changes one part of an otherwise valid description.
        c.change(contents);
        // An empty path means refusal, and no partial setup-package file may be left behind.
        EXPECT_TRUE(BuildPackage(dir.path(), contents).isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath("setup-package")));
    }
}

TEST_F(PackageTest, DamagedPackagesAreRefusedBeforeAnyPage) {
    const QByteArray good = ReadAll(built->Path);
    const qsizetype image = ReadAll(QStringLiteral(SETUP_PROGRAM)).size();
    // Offsets of the structure, from the independent reader.
    LayoutReader r(good, image);
    // Skips the launcher and the uninstaller, leaving at on the first file record's length field.
    r.Record();
    r.Record();
    // Adding 4 skips that length field. Adding 10 more passes the 4-byte size and the 2 header
    // bytes, landing 4 bytes into the first file's compressed data.
    const qsizetype firstFileBody = r.at + 4 + 10;
    // Walks the four file records, so the reader's own checks also run over them.
    for (int i = 0; i < 4; ++i) r.Record();
    auto flip = [&](qsizetype at) {
        QByteArray b = good;
        // Flipping the lowest bit changes exactly one byte.
        b[at] = static_cast<char>(b[at] ^ 0x01);
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut by one byte", good.left(good.size() - 1)},
        {"cut by four bytes", good.left(good.size() - 4)},
        {"cut in the middle of the archive", good.left((image + good.size()) / 2)},
        {"cut to the program alone", good.left(image)},
        {"cut into the program", good.left(image - 1000)},
        {"last back pointer flipped", flip(good.size() - 1)},
        {"options body flipped", flip(good.size() - 10)},
        {"first length flipped", flip(image)},
        {"file body flipped", flip(firstFileBody)},
        {"one trailing byte", good + QByteArray(1, '\0')},
        {"four trailing bytes", good + QByteArray(4, '\0')},
        {"trailing copy of the last pointer", good + good.right(4)},
        {"trailing package", good + good.mid(image)},
    };
    // The cases cover cuts at the end, mid-archive, at the image's end and into the image. They
    // flip one bit in the last pointer, the options body, the first length and a file body. They
    // also append extra bytes, including a copy of the last pointer and a whole second archive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh environment, so its temporary folder starts empty for the final
        // check.
        TestEnvironment env;
        const QString bad = env.Path("bad");
        WriteAll(bad, c.bytes);
        EXPECT_FALSE(VerifySetupArchive(bad).Ok);
        QString shown;
        TWizardServices services = DefaultWizardServices();
        bool copyPageOpened = false;
        // Reaching the copy page would mean the damage slipped past the checks.
        services.OpenCopyPage = [&](TSetupState&) {
            copyPageOpened = true;
            return ResultCancel;
        };
        const QString startedAs = QStringLiteral("/home/user/Downloads/brikolo-setup");
        const int rc =
            SetupMain(bad, startedAs, services, [&](const QString&, const QString& text) {
                shown = text;
                EXPECT_FALSE(AnyWindowVisible());
            });
        // Exit code 2 marks the refusal.
        EXPECT_EQ(rc, 2);
        // The message names the path the program was started as, not the path of the file it read.
        EXPECT_EQ(shown, BuiltInText(TBuiltInText::DamagedPackage, startedAs));
        EXPECT_TRUE(shown.contains(startedAs));
        EXPECT_FALSE(copyPageOpened);
        // No work files may remain in the temporary folder; the leftover listing is printed on
        // failure.
        EXPECT_TRUE(QDir(env.Temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            << QDir(env.Temp())
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                   .join(",")
                   .toStdString();
    }
}

// Stands outside the suite because it packs its own package with an empty product name.
TEST(PackageRefusal, EmptyProductNameIsRefusedBeforeAnyPage) {
    QTemporaryDir dir;
    TestEnvironment env;
    PackageContents contents = StandardPackage();
    contents.options = StandardOptions(QString());
    QString log;
    const QString package = BuildPackage(dir.path(), contents, &log);
    ASSERT_FALSE(package.isEmpty());
    // Packing still succeeds, but its log names the empty field.
    EXPECT_TRUE(log.contains("ProductForeignName"));
    QString shown;
    // The package's own path also serves as the path it was started as.
    const int rc = SetupMain(package, package, DefaultWizardServices(),
                             [&](const QString&, const QString& text) {
                                 shown = text;
                                 EXPECT_FALSE(AnyWindowVisible());
                             });
    EXPECT_EQ(rc, 2);
    EXPECT_EQ(shown, BuiltInText(TBuiltInText::NoProductName));
    EXPECT_TRUE(QDir(env.Temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "the work folder is cleaned";
}

TEST_F(PackageTest, AnyChangedByteInTheArchiveIsFound) {
    const QByteArray good = ReadAll(built->Path);
    const qsizetype image = ReadAll(QStringLiteral(SETUP_PROGRAM)).size();
    // The count fields are never read: a change there is no damage.
    LayoutReader r(good, image);
    // Six records (launcher, uninstaller and four files) leave at on the file count.
    for (int i = 0; i < 2 + 4; ++i) r.Record();
    const qsizetype fileCount = r.at;
    r.U16();
    // The file list, the folder list and three language records lead to the language count.
    for (int i = 0; i < 2 + 3; ++i) r.Record();
    const qsizetype languageCount = r.at;
    // A fixed seed makes any failing byte show up again on the next run.
    std::mt19937 rng(12345);
    QTemporaryDir dir;
    const QString path = dir.filePath("changed");
    for (int i = 0; i < 60; ++i) {
        QByteArray b = good;
        qsizetype at = 0;
        // Draws an offset inside the archive, redrawing while it falls on either two-byte count
        // field.
        do {
            at = image + static_cast<qsizetype>(rng() % static_cast<unsigned>(good.size() - image));
        } while ((at >= fileCount && at < fileCount + 2) ||
                 (at >= languageCount && at < languageCount + 2));
        // XOR with a value from 1 to 255 is never zero, so the chosen byte always changes.
        b[at] = static_cast<char>(b[at] ^ static_cast<char>(1 + rng() % 255));
        WriteAll(path, b);
        EXPECT_FALSE(VerifySetupArchive(path).Ok) << "byte " << at - image << " of the archive";
    }
}

TEST(ExecutableImage, DamagedHeadersAreRefusedWithoutACrash) {
    const QByteArray image = ReadAll(QStringLiteral(SETUP_PROGRAM));
    std::mt19937 rng(7);
    QTemporaryDir dir;
    const QString path = dir.filePath("elf");
    for (int i = 0; i < 200; ++i) {
        // Only the first 64 KiB are kept, and three of the first 64 bytes are overwritten with
        // random values.
        QByteArray b = image.left(64 * 1024);
        for (int k = 0; k < 3; ++k) {
            const qsizetype at = static_cast<qsizetype>(rng() % 64);
            b[at] = static_cast<char>(rng() & 0xFF);
        }
        WriteAll(path, b);
        // The result must lie between -1 and the cut file's size, and the call must return rather
        // than crash.
        const qint64 size = ExecutableImageSize(path);
        EXPECT_LE(size, b.size());
        EXPECT_GE(size, -1);
    }
}
