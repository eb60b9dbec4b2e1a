// Writing, copying and removing files so that a symbolic link standing
// anywhere below the folder a caller starts from is never followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "platform/fileops.h"
#include "platform/savefile.h"

namespace {

// Checks the platform file helpers against real temporary folders: whole-file copy and write
// replace a file's content with no leftover temporary, set or keep permissions, and report the
// system's errno value. A table of planted-link cases points writes, copies and TFolder calls at a
// symbolic link in a work folder that leads into an outside folder, and expects ELOOP with the
// outside untouched and the link left standing. Links above a path's last folder are followed,
// while a link as that folder or below it is refused. Tree removal unlinks links without entering
// them. Read, Write and Names are small Qt helpers shared by all the tests.
QByteArray Read(const QString& path) {
    QFile f(path);
    // A file that cannot be opened yields an empty array, so a later comparison against expected
    // bytes simply fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    // Missing parent folders are made first, so setups such as outside/victim or tree/a/b/file
    // need no separate mkpath.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_* in a void helper returns only from this helper; gtest still records the failure,
    // and the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every name in a folder, hidden ones too.
QStringList Names(const QString& folder) {
    // Sorted by name so a test can compare with a literal list; hidden and system entries are
    // included so a leftover temporary file shows up whatever its name.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(WholeFile, CopyReplacesAndReportsTheSystemsCode) {
    QTemporaryDir dir;
    Write(dir.filePath("from"), "new");
    Write(dir.filePath("to"), "an old and longer content");
    // 0 means success; a failure returns an errno value such as ENOENT, as the next two checks
    // show.
    EXPECT_EQ(platform::CopyWholeFile(dir.filePath("from"), dir.filePath("to")), 0);
    EXPECT_EQ(Read(dir.filePath("to")), "new");
    // The default kind yields a non-executable file; TFileKind::Program below yields an executable
    // one.
    EXPECT_FALSE(QFileInfo(dir.filePath("to")).isExecutable());
    EXPECT_EQ(platform::CopyWholeFile(dir.filePath("missing"), dir.filePath("to")), ENOENT);
    // A destination whose folder does not exist is also ENOENT, and the final Names check shows
    // that no "no" folder was made.
    EXPECT_EQ(platform::CopyWholeFile(dir.filePath("from"), dir.filePath("no/such/to")), ENOENT);
    EXPECT_EQ(platform::CopyWholeFile(dir.filePath("from"), dir.filePath("prog"),
                                      platform::TFileKind::Program),
              0);
    EXPECT_TRUE(QFileInfo(dir.filePath("prog")).isExecutable());
    // No temporary file is left behind.
    EXPECT_EQ(Names(dir.path()), (QStringList{"from", "prog", "to"}));
}

TEST(WholeFile, ReplacingKeepsTheFilesPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    Write(path, "old");
    // Mode 0600 is set on the old file so the check below can tell whether the replacement kept it
    // or applied some default.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(platform::WriteWholeFile(path, "new"));
    EXPECT_EQ(Read(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Masking with 0777 drops the file-type bits, leaving only the permission bits, which must
    // still be 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(WholeFile, PlantedLinksAreNeitherWrittenThroughNorReplaced) {
    struct Case {
        const char* name;
        const char* link;    // where the link is planted, in the work folder
        const char* target;  // what it points to, in the outside folder
        // Runs the operation against the work folder and returns its error code, which every case
        // expects to be ELOOP.
        std::function<platform::FileError(const QString& work)> act;
    } cases[] = {
        {"write at a link", "file", "victim",
         [](const QString& w) {
             platform::FileError e = 0;
             // This overload reports failure through e; its bool result is ignored because only
             // the code is compared.
             platform::WriteWholeFile(w + "/file", "planted?", e);
             return e;
         }},
        {"write into a linked folder", "folder", "",
         [](const QString& w) {
             platform::FileError e = 0;
             // Here the link is the file's own folder, the last folder name in the path, which the
             // helpers refuse even though it leads to a real folder.
             platform::WriteWholeFile(w + "/folder/victim", "planted?", e);
             return e;
         }},
        {"copy onto a link", "file", "victim",
         [](const QString& w) { return platform::CopyWholeFile(w + "/source", w + "/file"); }},
        {"copy onto a dangling link", "file", "missing",
         [](const QString& w) { return platform::CopyWholeFile(w + "/source", w + "/file"); }},
        {"a level beneath is a link", "folder", "",
         [](const QString& w) {
             platform::TFolder work, sub;
             EXPECT_EQ(platform::TFolder::Open(w, work), 0);
             // OpenBeneath returns its error code directly; the link must not be opened as
             // "folder", although its target exists.
             return work.OpenBeneath("folder", true, sub);
         }},
        {"making a folder where a link stands", "folder", "",
         [](const QString& w) {
             platform::TFolder work;
             EXPECT_EQ(platform::TFolder::Open(w, work), 0);
             // A link standing at the name, even one leading to an existing folder, must not count
             // as the folder already being there.
             return work.MakeFolder("folder");
         }},
        {"a copy that must not replace", "file", "victim",
         [](const QString& w) {
             platform::TFolder work;
             EXPECT_EQ(platform::TFolder::Open(w, work), 0);
             // Called with false as its last argument; with a link already at "file" the result
             // must still be ELOOP, not some other code.
             return work.CopyFile(w + "/source", "file", platform::TFileKind::Program, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh temporary folder for each case, so a case that wrote through a link cannot spoil
        // the next one.
        QTemporaryDir dir;
        const QString work = dir.filePath("work");
        const QString outside = dir.filePath("outside");
        Write(outside + "/victim", "the victim's bytes");
        Write(work + "/source", "new bytes");
        // An empty target makes the link point at the outside folder itself; otherwise it points
        // at a file in it, existing (victim) or not (missing).
        const QString target = QString::fromUtf8(c.target).isEmpty()
                                   ? outside
                                   : outside + "/" + QString::fromUtf8(c.target);
        // QFile::link makes a symbolic link here, named after the case's link inside the work
        // folder.
        ASSERT_TRUE(QFile::link(target, work + "/" + c.link));
        const platform::FileError error = c.act(work);
        EXPECT_EQ(error, ELOOP);
        EXPECT_EQ(Read(outside + "/victim"), "the victim's bytes");
        // The outside must still hold only victim; for the dangling-link case, a write through the
        // link would have made "missing" appear.
        EXPECT_EQ(Names(outside), QStringList{"victim"});
        EXPECT_TRUE(QFileInfo(work + "/" + c.link).isSymLink());
        // The work folder holds just the link and source: a refused operation leaves no temporary
        // file and does not replace the link.
        EXPECT_EQ(Names(work), (QStringList{QString::fromUtf8(c.link), "source"}));
    }
}

TEST(WholeFile, TheLastNameOfTheFolderMustNotBeALink) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("real"));
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("linked")));
    platform::FileError error = 0;
    // The path's last folder, "linked", is itself a link, so the write is refused with ELOOP.
    EXPECT_FALSE(platform::WriteWholeFile(dir.filePath("linked/file"), "x", error));
    EXPECT_EQ(error, ELOOP);
    // Only failure is checked for a path that ends in a slash and so names no file.
    EXPECT_FALSE(platform::WriteWholeFile(dir.filePath("linked/"), "x", error));
    // Neither refused write left anything in the link's target.
    EXPECT_TRUE(Names(dir.filePath("real")).isEmpty());
    // Links above the folder belong to whoever chose the path.
    QDir().mkpath(dir.filePath("real/sub"));
    // Now "linked" stands above the last folder "sub", so it is followed and the file lands in
    // real/sub; the error code is printed if the write fails.
    EXPECT_TRUE(platform::WriteWholeFile(dir.filePath("linked/sub/file"), "x", error)) << error;
    EXPECT_EQ(Read(dir.filePath("real/sub/file")), "x");
}

TEST(WholeFile, ANameTheSystemRefusesLeavesNothing) {
    QTemporaryDir dir;
    platform::FileError error = 0;
    // A 5000-character name is far beyond what the system accepts, and the code must be
    // ENAMETOOLONG.
    EXPECT_FALSE(platform::WriteWholeFile(dir.filePath(QString(5000, 'a')), "x", error));
    EXPECT_EQ(error, ENAMETOOLONG);
    // 256 characters, one over the 255-byte name limit of common Linux file systems, is refused
    // the same way.
    EXPECT_FALSE(platform::WriteWholeFile(dir.filePath(QString(255, 'b') + "c"), "x", error));
    EXPECT_EQ(error, ENAMETOOLONG);
    // The longest name the system takes still works, whatever the temporary
    // name beside it.
    EXPECT_TRUE(platform::WriteWholeFile(dir.filePath(QString(255, 'd')), "x", error)) << error;
    // Only the 255-character file remains, so whatever temporary name was used beside it is gone.
    EXPECT_EQ(Names(dir.path()), QStringList{QString(255, 'd')});
}

TEST(WholeFile, RemovingATreeRemovesLinksNotTheirTargets) {
    QTemporaryDir dir;
    const QString tree = dir.filePath("tree");
    Write(tree + "/a/b/file", "inner");
    Write(dir.filePath("outside/keep"), "keep");
    // A folder link and a file link inside the tree, both pointing outside; removal must delete
    // the links, not what they lead to.
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), tree + "/a/linked-folder"));
    ASSERT_TRUE(QFile::link(dir.filePath("outside/keep"), tree + "/linked-file"));
    // A trailing slash on the tree's path is accepted and the whole tree, links included, is
    // removed.
    EXPECT_EQ(platform::RemoveFolderTree(tree + "/"), 0);
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(Read(dir.filePath("outside/keep")), "keep");
    // A tree whose own name is a link is refused whole.
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), dir.filePath("linked-tree")));
    // The tree's own name is a link: refused with ELOOP, leaving both the link and its target in
    // place.
    EXPECT_EQ(platform::RemoveFolderTree(dir.filePath("linked-tree")), ELOOP);
    EXPECT_TRUE(QFileInfo(dir.filePath("linked-tree")).isSymLink());
    EXPECT_EQ(Read(dir.filePath("outside/keep")), "keep");
}
