// What an installer needs to take a run back: a replaced file kept under a
// second name and put back, folders it made told from ones that were there,
// folders a user chose opened through their links, and work folders of runs
// that were killed told from live ones.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/fileops.h"
#include "platform/folders.h"
#include "platform/workfolder.h"

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file reads the same as an empty
// one.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first; a failed ASSERT here returns only from this helper, so the
// calling test keeps running.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Hidden and system entries are listed too, sorted by name, so a leftover kept copy whose name
// starts with a dot would show up here.
QStringList Names(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(KeepAside, AReplacedFileComesBackWhole) {
    QTemporaryDir dir;
    Write(dir.filePath("game"), "the earlier game");
    platform::TFolder folder;
    ASSERT_EQ(platform::TFolder::Open(dir.path(), folder), 0);
    QString kept;
    // The second name comes back through kept, and the test expects it to start with a dot, which
    // makes it hidden.
    ASSERT_EQ(folder.KeepAside("game", kept), 0);
    EXPECT_TRUE(kept.startsWith(".game~kept")) << kept.toStdString();
    // The file stays at its name meanwhile.
    EXPECT_EQ(Read(dir.filePath("game")), "the earlier game");
    // Writing to the name replaces only what is under "game"; the earlier bytes stay readable
    // under the kept name.
    ASSERT_EQ(folder.WriteFile("game", "the new game"), 0);
    EXPECT_EQ(Read(dir.filePath("game")), "the new game");
    EXPECT_EQ(Read(dir.filePath(kept)), "the earlier game");
    // After PutBack the folder holds "game" alone, so the kept name is gone rather than copied.
    ASSERT_EQ(folder.PutBack(kept, "game"), 0);
    EXPECT_EQ(Read(dir.filePath("game")), "the earlier game");
    EXPECT_EQ(Names(dir.path()), QStringList{"game"});
}

TEST(KeepAside, OnlyARegularFile) {
    QTemporaryDir dir;
    Write(dir.filePath("victim"), "the victim's bytes");
    ASSERT_TRUE(QFile::link(dir.filePath("victim"), dir.filePath("link")));
    QDir().mkpath(dir.filePath("folder"));
    platform::TFolder folder;
    ASSERT_EQ(platform::TFolder::Open(dir.path(), folder), 0);
    // Each case pairs a name with the error KeepAside must give: ELOOP for a link, EISDIR for a
    // folder, ENOENT for a missing name and EINVAL for a name that leaves the folder.
    struct Case {
        const char* name;
        platform::FileError error;
    } cases[] = {{"link", ELOOP}, {"folder", EISDIR}, {"missing", ENOENT}, {"../victim", EINVAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // kept starts non-empty so the check below proves that a refusal clears it.
        QString kept = "left over";
        EXPECT_EQ(folder.KeepAside(c.name, kept), c.error);
        EXPECT_TRUE(kept.isEmpty());
    }
    // The listing shows that no refused call left a kept copy behind or moved the link's target.
    EXPECT_EQ(Names(dir.path()), (QStringList{"folder", "link", "victim"}));
}

TEST(ReadFile, RefusesWhatIsNotARegularFile) {
    QTemporaryDir dir;
    Write(dir.filePath("entry"), "0123456789");
    Write(dir.filePath("victim"), "the victim's bytes");
    ASSERT_TRUE(QFile::link(dir.filePath("victim"), dir.filePath("link")));
    QDir().mkpath(dir.filePath("folder"));
    // Opening a named pipe for reading waits for a writer, so ReadFile has to refuse it without
    // opening it for a read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    platform::TFolder folder;
    ASSERT_EQ(platform::TFolder::Open(dir.path(), folder), 0);
    QByteArray bytes;
    // The last argument caps the bytes read: 4 gives "0123", and 100 gives all ten bytes.
    EXPECT_EQ(folder.ReadFile("entry", bytes, 4), 0);
    EXPECT_EQ(bytes, "0123");
    EXPECT_EQ(folder.ReadFile("entry", bytes, 100), 0);
    EXPECT_EQ(bytes, "0123456789");
    struct Case {
        const char* name;
        platform::FileError error;
    } cases[] = {{"link", ELOOP}, {"folder", EISDIR}, {"fifo", EINVAL}, {"missing", ENOENT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting "stale" first shows that a refused read empties the output.
        bytes = "stale";
        EXPECT_EQ(folder.ReadFile(c.name, bytes, 100), c.error);  // a FIFO never blocks
        EXPECT_TRUE(bytes.isEmpty());
    }
}

TEST(ChosenFolders, LinksInTheirPathAreFollowedBelowThemNot) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("disk/Games/Inside"));
    // Games is a link to disk/Games, and Linked inside that folder points back up to disk.
    ASSERT_TRUE(QFile::link(dir.filePath("disk/Games"), dir.filePath("Games")));
    ASSERT_TRUE(QFile::link(dir.filePath("disk"), dir.filePath("disk/Games/Linked")));
    platform::TFolder folder;
    // Open refuses a path whose last part is a link, while OpenResolved follows the links in the
    // path the user chose.
    EXPECT_EQ(platform::TFolder::Open(dir.filePath("Games"), folder), ELOOP);
    ASSERT_EQ(platform::TFolder::OpenResolved(dir.filePath("Games/"), folder), 0);
    EXPECT_EQ(folder.Path(), dir.filePath("Games"));  // named as the user knows it
    platform::TFolder below;
    // Below the chosen folder links are not followed: Inside is a real folder, Linked is a link.
    EXPECT_EQ(folder.OpenBeneath("Inside", false, below), 0);
    EXPECT_EQ(folder.OpenBeneath("Linked", false, below), ELOOP);
    // made starts true so the check below shows that MakeFolder sets it to false for a folder that
    // was already there.
    bool made = true;
    EXPECT_EQ(folder.MakeFolder("Inside", made), 0);
    EXPECT_FALSE(made);
    EXPECT_EQ(folder.MakeFolder("New", made), 0);
    EXPECT_TRUE(made);
    EXPECT_TRUE(QDir(dir.filePath("disk/Games/New")).exists());
    EXPECT_EQ(folder.MakeFolder("Linked", made), ELOOP);
    EXPECT_FALSE(made);

    QStringList levels;
    // MissingLevels lists the levels not yet present, outermost first: for Games/a/b it gives both
    // a and a/b.
    EXPECT_EQ(platform::MissingLevels(dir.filePath("Games/a/b")),
              (QStringList{dir.filePath("Games/a"), dir.filePath("Games/a/b")}));
    // MakeFolderPath records in levels each folder it made, which is the list that tells made
    // folders from ones that were there.
    EXPECT_EQ(platform::MakeFolderPath(dir.filePath("Games/a/b"), &levels), 0);
    EXPECT_EQ(levels, (QStringList{dir.filePath("Games/a"), dir.filePath("Games/a/b")}));
    EXPECT_TRUE(QDir(dir.filePath("disk/Games/a/b")).exists());
    EXPECT_TRUE(platform::MissingLevels(dir.filePath("Games/a/b")).isEmpty());
    Write(dir.filePath("file"), "x");
    // A file standing in the path stops the work with ENOTDIR.
    EXPECT_EQ(platform::MakeFolderPath(dir.filePath("file/sub")), ENOTDIR);
    EXPECT_EQ(platform::ResolvedPath(dir.filePath("Games/a")),
              QFileInfo(dir.filePath("disk/Games/a")).canonicalFilePath());
}

TEST(WorkFolder, AKilledRunsFolderGoesALiveOnesStays) {
    QTemporaryDir dir;
    platform::TWorkFolder mine;
    // The name carries the prefix and this process's number, and the folder must not be readable
    // by group or others.
    ASSERT_EQ(mine.Create(dir.path(), "setup"), 0);
    EXPECT_TRUE(
        QFileInfo(mine.Path()).fileName().startsWith(QStringLiteral("setup-%1-").arg(getpid())));
    EXPECT_EQ(
        QFileInfo(mine.Path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
        QFileDevice::Permissions());
    Write(mine.Path() + "/options.ini", "mine");

    // A run that ended without removing its folder: no process has its
    // number (process numbers stay below the system's limit).
    const qint64 gone = Read("/proc/sys/kernel/pid_max").trimmed().toLongLong();
    // Read gives empty bytes on failure, and those convert to 0, so this stops the test before it
    // builds a name from a bad number.
    ASSERT_GT(gone, 1);
    const QString dead = dir.filePath(QStringLiteral("setup-%1-Ab12Cd").arg(gone));
    Write(dead + "/options.ini", "a killed run's");
    Write(dead + "/deeper/file", "x");
    // Names that only look alike, another program's prefix, and a link.
    Write(dir.filePath("setup-notanumber-Ab12Cd/file"), "x");
    Write(dir.filePath(QStringLiteral("other-%1-Ab12Cd/file").arg(gone)), "x");
    Write(dir.filePath("target/file"), "the target's");
    // This link is named like a stale folder; RemoveStale must not follow it and delete the
    // target's contents.
    ASSERT_TRUE(QFile::link(dir.filePath("target"),
                            dir.filePath(QStringLiteral("setup-%1-Zz99Zz").arg(gone))));

    // The count is the number of folders removed; only the killed run's folder qualifies.
    EXPECT_EQ(platform::TWorkFolder::RemoveStale(dir.path(), "setup"), 1);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_EQ(Read(mine.Path() + "/options.ini"), "mine");
    EXPECT_EQ(Read(dir.filePath("target/file")), "the target's");
    // Five entries remain: this run's folder, the non-numeric one, the other program's one, target
    // and the link.
    EXPECT_EQ(Names(dir.path()).size(), 5);

    const QString path = mine.Path();
    // Remove deletes the folder even with options.ini still inside it.
    EXPECT_EQ(mine.Remove(), 0);
    EXPECT_FALSE(QFileInfo::exists(path));
}
