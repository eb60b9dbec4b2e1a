// setup and uninstall run as processes, the way users and scripts run them:
// the wizard pressed through by BRIKOLO_AUTOPRESS, the unattended mode,
// planted links, damaged packages and full disks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>

#include "installer/archive.h"
#include "installer/install.h"
#include "installer/texts.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/savefile.h"
#include "tests/installer/fixture.h"
#include "tests/installer/packagesuite.h"
#include "tests/installer/processes.h"
#include "tests/support/scratchdisk.h"

using namespace brikolo::installer;

namespace {

namespace scratch = brikolo::testing_support;

// The uninstall key written under the local machine root; tests expect it to exist exactly when an
// installation stands.
const QString Key =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brikolo");

// Cases use the suite's env, Setup, Uninstall, RunProgram, Product and Group helpers.
class ProcessTest : public TProcessSuite {};

}  // namespace

TEST_F(ProcessTest, TheWizardEndsOnEveryPathAndCleansItsWorkFolder) {
    struct Case {
        const char* name;
        QString presses;
        int code;
    } cases[] = {
        {"cancel on page 1", "butCancel", 1},
        {"cancel on page 2", "butOk,butCancel", 1},
        {"cancel on page 3", "butOk,butNext,butCancel", 1},
        {"the close box of page 4", "butOk,butNext,butNext,close", 1},
        {"cancel on page 5", "butOk,butNext,butNext,butYes,butCancel", 1},
        {"cancel on page 6", "butOk,butNext,butNext,butYes,butNext,butCancel", 1},
        {"back and forth, then cancel", "butOk,butPrev,butOk,butNext,butNext,butNo,butCancel", 1},
        {"ok at the end", "butOk,butNext,butNext,butYes,butNext,butNext,butCancel", 0},
    };
    // The cases share one environment and run in order. Only the last one installs, and the
    // uninstaller runs after the loop depend on that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = Setup({}, c.presses);
        // Ended means the process finished rather than hung; the run's details are printed on
        // failure.
        ASSERT_TRUE(run.Ended) << run;
        EXPECT_EQ(run.Code, c.code) << run;
        // Every path, cancelled or completed, must leave the temporary folder empty.
        EXPECT_TRUE(Entries(env->Temp()).isEmpty()) << Entries(env->Temp()).join(' ').toStdString();
        // The game file and the uninstall key appear only on the completed path, the one with code
        // 0.
        EXPECT_EQ(QFileInfo::exists(Product() + "/cubes"), c.code == 0);
        EXPECT_EQ(platform::TRegistry::KeyExists(platform::LocalMachine, Key), c.code == 0);
        // Each case's duration goes into the test report as a property.
        RecordProperty(c.name, static_cast<int>(run.Millis));
    }
    // The uninstaller, pressed the same way: closing it first keeps everything,
    // then it removes all.
    const TRun kept = RunProgram(Product() + "/uninstall", {}, {{"BRIKOLO_AUTOPRESS", "Cancel"}});
    ASSERT_TRUE(kept.Ended) << kept;
    EXPECT_EQ(kept.Code, 1) << kept;
    EXPECT_TRUE(QFileInfo::exists(Product() + "/cubes"));
    // Pressing Uninstall then Ok removes the whole product folder, with exit code 0.
    const TRun removed =
        RunProgram(Product() + "/uninstall", {}, {{"BRIKOLO_AUTOPRESS", "Uninstall,Ok"}});
    ASSERT_TRUE(removed.Ended) << removed;
    EXPECT_EQ(removed.Code, 0) << removed;
    EXPECT_FALSE(QFileInfo::exists(Product()));
}

TEST_F(ProcessTest, UnattendedRoundTripLeavesTheTreeAsItWas) {
    struct Case {
        const char* name;
        bool desktopFolders;  // else a fresh account: none of the folders exist
    } cases[] = {{"a desktop user's account", true}, {"a fresh account", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the sandbox for this case, with or without the desktop folders.
        Reset(c.desktopFolders);
        if (c.desktopFolders) {
            WriteAll(env->Registry() + "/registry.ini",
                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\nDisplayName=Other\r\n");
            WriteAll(env->Programs() + "/other.desktop", "[Desktop Entry]\nType=Application\n");
        }
        // This snapshot is compared with the tree after uninstalling.
        const TTree before = Snapshot(Sandbox());

        // Name and company arrive on the command line, and the name must land in cubes.ini under
        // Registration.
        const TRun installed = Setup({"--unattended", "--name=Ada", "--company=Engines"});
        ASSERT_TRUE(installed.Ended) << installed;
        ASSERT_EQ(installed.Code, 0) << installed;
        // A successful unattended run writes nothing to stderr.
        EXPECT_TRUE(StderrLines(installed).isEmpty()) << installed;
        EXPECT_EQ(
            platform::ReadProfileString(env->Windows() + "/cubes.ini", "Registration", "UserName"),
            "Ada");
        EXPECT_TRUE(Entries(env->Temp()).isEmpty());
        // Package entries use backslashes; they map onto slashes under the product folder.
        for (const auto& [entry, content] : StandardPackage().files)
            EXPECT_EQ(ReadAll(Product() + QString(entry).replace('\\', '/')), content);

        // The group is a submenu of Games: a directory entry, a merged menu
        // file naming both entries, and the entries themselves, all clean.
        const QString directory = env->Path("data/desktop-directories/Brikolo-Brikolo.directory");
        const QString menu = env->Config() + "/menus/applications-merged/Brikolo-Brikolo.menu";
        // Each desktop file must pass desktop-file-validate with exit code 0 and no output at all,
        // so warnings fail the test too.
        for (const QString& file :
             {Group() + "/Brikolo.desktop", Group() + "/Brikolo-uninstall.desktop", directory}) {
            SCOPED_TRACE(file.toStdString());
            const TRun check = RunProgram("desktop-file-validate", {file});
            EXPECT_EQ(check.Code, 0) << check;
            EXPECT_EQ(check.Out + check.Err, QString()) << "warnings";
        }
        // The merged menu must be well-formed XML.
        const TRun xml = RunProgram("xmllint", {"--noout", menu});
        EXPECT_EQ(xml.Code, 0) << xml;
        const QString menuText = QString::fromUtf8(ReadAll(menu));
        EXPECT_TRUE(menuText.contains("<Name>Games</Name>"));
        EXPECT_EQ(menuText.count("<Filename>Brikolo-Brikolo.desktop</Filename>"), 2);  // out and in
        EXPECT_EQ(menuText.count("<Filename>Brikolo-Brikolo-uninstall.desktop</Filename>"), 2);
        EXPECT_TRUE(menuText.contains("<Directory>Brikolo-Brikolo.directory</Directory>"));
        // The uninstaller's menu entry is named after the product.
        EXPECT_TRUE(
            ReadAll(Group() + "/Brikolo-uninstall.desktop").contains("\nName=Uninstall Brikolo\n"));
        // The game's entry shows the installer's picture when the package
        // carries no icon of the program.
        EXPECT_TRUE(ReadAll(Group() + "/Brikolo.desktop")
                        .contains(("\nIcon=" + Product() + "/uninstall.png\n").toUtf8()));

        const TRun removed = Uninstall();
        ASSERT_TRUE(removed.Ended) << removed;
        EXPECT_EQ(removed.Code, 0) << removed;
        // Uninstalling also runs quietly, with nothing on stderr.
        EXPECT_TRUE(StderrLines(removed).isEmpty()) << removed;
        EXPECT_TRUE(Entries(env->Temp()).isEmpty());
        // What stays by design: the user data record in the Windows folder,
        // which the next installation offers again. The launcher, an emptied
        // registry and the folders the installation made go.
        TTree after = Snapshot(Sandbox());
        // erase returns how many items it removed, so 1 proves the record was there.
        EXPECT_EQ(after.erase("windows/cubes.ini"), 1u);
        // In a fresh account the Windows folder holds the record, and the
        // folder the product folder went into was the user's choice.
        if (!c.desktopFolders) {
            // The installation made these two in the fresh account, and they stay after it.
            EXPECT_EQ(after.erase("windows"), 1u);
            EXPECT_EQ(after.erase("home/Games"), 1u);
        }
        // Any other difference in the tree is either a leftover or a loss.
        EXPECT_EQ(Changed(before, after), QStringList{});
    }
}

TEST_F(ProcessTest, PlantedLinksAreNeverFollowed) {
    struct Case {
        const char* name;
        QString link;     // relative to the sandbox
        bool folder;      // the link stands for a folder
        QString failing;  // the failure line's item
        // True when the link stops the product's files from being copied; the uninstall key must
        // then be absent, while it is expected to exist in every other case.
        bool filesMissing;
    } cases[] = {
        {"the product folder", "home/Games/Brikolo", true, "", true},
        {"the game", "home/Games/Brikolo/cubes", false, "\\cubes", true},
        {"a language file", "home/Games/Brikolo/Language/russian.lng", false,
         "\\Language\\russian.lng", true},
        {"a listed folder", "home/Games/Brikolo/Help", true, "\\Help", true},
        {"the uninstaller", "home/Games/Brikolo/uninstall", false, "", true},
        {"the uninstaller's icon", "home/Games/Brikolo/uninstall.png", false, "", false},
        {"the settings file of the Windows folder", "windows/cubes.ini", false, "", false},
        {"the launcher", "windows/Kelvo", false, "", false},
        {"the game's entry", "data/applications/Brikolo/Brikolo.desktop", false, "", false},
        {"the uninstaller's entry", "data/applications/Brikolo/Brikolo-uninstall.desktop", false,
         "", false},
        {"the group folder", "data/applications/Brikolo", true, "", false},
        {"the submenu's directory entry", "data/desktop-directories/Brikolo-Brikolo.directory",
         false, "", false},
        {"the merged menu", "config/menus/applications-merged/Brikolo-Brikolo.menu", false, "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown then SetUp gives each case a fresh sandbox within one test.
        TearDown();
        SetUp();
        const QString outside = env->Path("outside");
        // A folder link points at a folder holding one file, and a file link points at a file;
        // both targets must keep their contents.
        const QString target = c.folder ? outside + "/folder" : outside + "/victim";
        WriteAll(outside + "/victim", "the victim's bytes");
        WriteAll(outside + "/folder/inside", "inside the folder");
        const QString link = env->Path(c.link);
        // Parent folders are created first, so the link can be planted before the run.
        QDir().mkpath(QFileInfo(link).absolutePath());
        ASSERT_TRUE(QFile::link(target, link));
        const TTree before = Snapshot(env->Path(""));

        const TRun run = Setup({"--unattended"});
        ASSERT_TRUE(run.Ended) << run;
        // Every planted link ends the run with code 2.
        EXPECT_EQ(run.Code, 2) << run;
        // When the case names no item, the error line shows the link's full path. Otherwise it
        // shows the package path of the entry that met the link.
        const QString item = c.failing.isEmpty() ? link : c.failing;
        EXPECT_TRUE(
            StderrLines(run).contains(QStringLiteral("setup: Error: %1 %2").arg(ELOOP).arg(item)))
            << run;
        // The link itself stays a link: it was neither replaced nor removed.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(ReadAll(outside + "/victim"), "the victim's bytes");
        EXPECT_EQ(Entries(outside + "/folder"), QStringList{"inside"});
        EXPECT_EQ(platform::TRegistry::KeyExists(platform::LocalMachine, Key), !c.filesMissing);
        // The temporary work folder ends empty even after a failure.
        EXPECT_TRUE(Entries(env->Temp()).isEmpty());
        // Changes only where the installation puts its things.
        const QStringList allowed = {"home/Games/Brikolo",
                                     "data/applications/Brikolo",
                                     "data/desktop-directories/Brikolo-Brikolo.directory",
                                     "config/menus/applications-merged/Brikolo-Brikolo.menu",
                                     "windows/Kelvo",
                                     "windows/cubes.ini",
                                     "registry/registry.ini",
                                     "tmp"};
        // Each change must fall under one of the installation's own places. No change may start
        // with the planted link's path followed by a space.
        for (const QString& changed : Changed(before, Snapshot(env->Path(""))))
            EXPECT_TRUE(Under(changed, allowed) && !changed.startsWith(c.link + " "))
                << changed.toStdString();
    }
}

TEST_F(ProcessTest, TheUninstallersWorkFilesAreNeverWrittenThroughLinks) {
    // Installs first, so the uninstaller, the launcher and cubes.ini are in place.
    const TRun installed = Setup({"--unattended"});
    ASSERT_EQ(installed.Code, 0) << installed;
    for (const char* name : {"language.ini", "options.ini"}) {
        SCOPED_TRACE(name);
        // Where the launcher puts its copy: the Windows folder.
        const QString copy = env->Windows() + "/un";
        ASSERT_EQ(
            platform::CopyWholeFile(Product() + "/uninstall", copy, platform::TFileKind::Program),
            0);
        WriteAll(env->Path("outside/victim"), "the victim's bytes");
        // Before the run, the work file's name in the Windows folder is taken by a link to a
        // victim file.
        const QString link = env->Windows() + "/" + name;
        ASSERT_TRUE(QFile::link(env->Path("outside/victim"), link));
        QFile::remove(DialogLog());
        const TRun run = RunProgram(copy, {},
                                    {{"BRIKOLO_AUTOPRESS", "Uninstall,Ok"},
                                     {"BRIKOLO_DIALOG_LOG", DialogLog()},
                                     {"BRIKOLO_UNINSTALLER_FILE", Product() + "/uninstall"}});
        ASSERT_TRUE(run.Ended) << run;
        // The uninstaller refuses with code 2, and its dialog log records ELOOP together with the
        // link's path.
        EXPECT_EQ(run.Code, 2) << run;
        const QString log = QString::fromUtf8(ReadAll(DialogLog()));
        EXPECT_TRUE(log.contains(QStringLiteral("Error: %1 %2").arg(ELOOP).arg(link)))
            << log.toStdString();
        EXPECT_EQ(ReadAll(env->Path("outside/victim")), "the victim's bytes");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // The refusal came before anything was removed.
        EXPECT_TRUE(QFileInfo::exists(Product() + "/cubes"));  // nothing was removed
        // The folder holds only the launcher, the settings, the link and the copy, with no new
        // file beside them.
        EXPECT_EQ(Entries(env->Windows()), (QStringList{"Kelvo", "cubes.ini", name, "un"}));
        // Removing the link and the copy resets the Windows folder for the next name.
        QFile::remove(link);
        QFile::remove(copy);
    }
}

TEST_F(ProcessTest, WrongCountFieldsReadAsRightOnes) {
    const QByteArray good = ReadAll(built->Path);
    // The two count fields stand in front of the file list and the language
    // list; find them from the end as the installer does.
    QFile file(built->Path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The last four bytes give the options record's start. The four bytes in front of that record
    // give the language list's start.
    const qint64 options = ReadU32(file, file.size() - 4);
    const qint64 languageList = ReadU32(file, options - 4);
    // The 16-bit language count sits just in front of the language list.
    const qint64 languageCount = languageList - 2;
    qint64 language = languageCount;
    // Three back pointers lead from the count to the first language record.
    for (int i = 0; i < 3; ++i) language = ReadU32(file, language - 4);
    const qint64 folderList = ReadU32(file, language - 4);
    // From the first language, the back pointers reach the folder list and then the file list. The
    // file count is the two bytes in front of the file list.
    const qint64 fileList = ReadU32(file, folderList - 4);
    const qint64 filesCountAt = fileList - 2;
    file.close();
    // The low bytes 4 and 3 confirm both offsets before they are overwritten.
    ASSERT_EQ(static_cast<unsigned char>(good[filesCountAt]), 4);
    ASSERT_EQ(static_cast<unsigned char>(good[languageCount]), 3);

    struct Case {
        const char* name;
        quint16 files, languages;
    } cases[] = {{"zero", 0, 0},
                 {"one too many", 5, 4},
                 {"one too few", 3, 2},
                 {"the largest", 65535, 65535}};
    // The counts include 0 and 65535, the 16-bit limit. With any of them the install must still
    // succeed with every file correct, since the counts are not read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QByteArray bytes = good;
        // Little-endian writes: 65535 becomes FF FF and 5 becomes 05 00.
        bytes[filesCountAt] = static_cast<char>(c.files & 0xFF);
        bytes[filesCountAt + 1] = static_cast<char>(c.files >> 8);
        bytes[languageCount] = static_cast<char>(c.languages & 0xFF);
        bytes[languageCount + 1] = static_cast<char>(c.languages >> 8);
        const QString changed = env->Path("changed-setup");
        WriteAll(changed, bytes);
        // Owner read and execute let the changed copy be started as a program.
        QFile::setPermissions(changed, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The third argument runs the changed package in place of the suite's one.
        const TRun run = Setup({"--unattended"}, QString(), changed);
        ASSERT_TRUE(run.Ended) << run;
        EXPECT_EQ(run.Code, 0) << run;
        for (const auto& [entry, content] : StandardPackage().files)
            EXPECT_EQ(ReadAll(Product() + QString(entry).replace('\\', '/')), content);
    }
}

TEST_F(ProcessTest, ABadLanguageListIsRefusedBeforeAnyPage) {
    // The package with its language list replaced: the records in front of
    // it stay, the list and the options behind it are appended anew.
    const QByteArray good = ReadAll(built->Path);
    QFile file(built->Path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // From the end, the last pointer gives the options record, and the pointer in front of it
    // gives the language list.
    const qint64 optionsStart = ReadU32(file, file.size() - 4);
    const qint64 listStart = ReadU32(file, optionsStart - 4);
    file.close();
    QTemporaryDir work;
    // pos addresses the last back pointer, so the record extracted into options.ini is the options
    // record.
    qint32 pos = static_cast<qint32>(good.size() - 4);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ExtractRecord(file, pos, work.filePath("options.ini"));
    file.close();

    // The entries leave the language folder, enter a subfolder, or are ".." alone.
    for (const QByteArray& entry :
         {QByteArray("../evil.ini"), QByteArray("sub/english.ini"), QByteArray("..")}) {
        SCOPED_TRACE(entry.toStdString());
        TearDown();
        SetUp();
        const QString bad = env->Path("bad-setup");
        // Everything in front of the language list is kept byte for byte.
        WriteAll(bad, good.left(listStart));
        WriteAll(work.filePath("listlang.dat"),
                 "russian.ini\r\nukrainian.ini\r\n" + entry + "\r\n");
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        // The list goes first and the options second, keeping the records' order so that only the
        // list's content is wrong.
        AppendRecord(out, work.filePath("listlang.dat"));
        AppendRecord(out, work.filePath("options.ini"));
        out.close();
        QFile::setPermissions(bad, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        // Presses are supplied, but the package must be refused before the first page can take
        // them.
        const TRun run = Setup({}, "butOk,butNext", bad);
        ASSERT_TRUE(run.Ended) << run;
        EXPECT_EQ(run.Code, 2) << run;
        // One box, naming the package as it was started; no page was shown.
        EXPECT_EQ(QString::fromUtf8(ReadAll(DialogLog())),
                  "! " + BuiltInText(TBuiltInText::SetupTitle) + " | " +
                      BuiltInText(TBuiltInText::DamagedPackage, bad) + "\n");
        EXPECT_TRUE(Entries(env->Temp()).isEmpty());
        // No product folder was created.
        EXPECT_FALSE(QFileInfo::exists(Product()));
    }
}

TEST_F(ProcessTest, ANameTheSystemRefusesIsOneFailureAndTheRunIsTakenBack) {
    PackageContents contents = StandardPackage();
    contents.launcherPath = QStringLiteral(KELVO_PROGRAM);
    contents.uninstallerPath = QStringLiteral(UNINSTALL_PROGRAM);
    // A backslash followed by 5000 letters, a name the system refuses with ENAMETOOLONG.
    const QString longName = "\\" + QString(5000, 'a');
    // Inserted as the third file, so further files follow it in the package.
    contents.files.insert(contents.files.begin() + 2, {longName, QByteArray("long")});
    QString log;
    const QString longPackage = BuildPackage(env->Path("pkg"), contents, &log);
    // Packing accepts the name; only the install step meets the refusal.
    ASSERT_FALSE(longPackage.isEmpty()) << log.toStdString();
    const TTree before = Snapshot(Sandbox());

    const TRun run = Setup({"--unattended"}, QString(), longPackage);
    ASSERT_TRUE(run.Ended) << run;
    EXPECT_EQ(run.Code, 2) << run;
    // The files after it were still tried: one failure, then the whole run
    // is taken back, since an installation without all its files is none.
    EXPECT_EQ(StderrLines(run),
              QStringList{QStringLiteral("setup: Error: %1 %2").arg(ENAMETOOLONG).arg(longName)});
    // Taking the run back leaves the sandbox exactly as it was before.
    EXPECT_EQ(Changed(before, Snapshot(Sandbox())), QStringList{});
    // A box shows it shortened.
    const QString line = QStringLiteral("Error: %1 %2").arg(ENAMETOOLONG).arg(longName);
    // The shortened box text stays within 120 characters and keeps its start: the error code and
    // the first letters of the name.
    EXPECT_LE(Shortened(line).size(), 120);
    EXPECT_TRUE(Shortened(line).startsWith("Error: 36 \\aaa"));
}

TEST_F(ProcessTest, FullDisks) {
    // Skipped where main could not enter private mounts.
    if (!scratch::PrivateMounts())
        GTEST_SKIP() << "no private mounts here: " << scratch::PrivateMountsProblem();
    PackageContents contents = StandardPackage();
    contents.launcherPath = QStringLiteral(KELVO_PROGRAM);
    contents.uninstallerPath = QStringLiteral(UNINSTALL_PROGRAM);
    // Bytes that do not compress, more than the small disk holds.
    contents.files.push_back({"\\big.dat", Payload(0, 0)});
    QByteArray noise(200000, '\0');
    quint32 x = 12345;
    for (char& b : noise) {
        // A linear congruential step. The top byte of each state fills 200000 bytes that compress
        // poorly.
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 24);
    }
    contents.files.back().second = noise;
    QString log;
    // Beside the suite's package: the sandbox of each case goes with the case.
    const QString bigPackage = BuildPackage(built->Folder.filePath("big"), contents, &log);
    ASSERT_FALSE(bigPackage.isEmpty()) << log.toStdString();

    struct Case {
        const char* name;
        bool fullTemp;     // else the product's disk is full
        std::size_t room;  // bytes left on the small disk
        QString presses;   // empty: unattended
    } cases[] = {
        {"temporary folder full from the start", true, 0, ""},
        {"temporary folder full midway", true, 64 * 1024, ""},
        {"temporary folder full midway, in the wizard", true, 64 * 1024,
         "butOk,butNext,butNext,butYes,butNext,butNext,butCancel"},
        {"product disk full", false, 0, ""},
        {"product disk with some room", false, 64 * 1024, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Each case gets a fresh small disk; OwnDisk reports whether it is usable, and How
        // explains why not.
        scratch::TScratchDisk disk;
        ASSERT_TRUE(disk.OwnDisk()) << disk.How();
        const QString scratch = QString::fromStdString(disk.Path());
        QMap<QString, QString> extra{{"BRIKOLO_DIALOG_LOG", DialogLog()}};
        // For the temporary-folder cases, TMPDIR points setup at the small disk.
        if (c.fullTemp) extra["TMPDIR"] = scratch;
        // Zero room fills the disk outright. Otherwise room plus one goes to the
        // LessRoomThanBefore fault, which is 65537 for the 64 KiB cases.
        const auto problem = c.room == 0
                                 ? disk.Apply(scratch::TFault::DiskFull, 0)
                                 : disk.Apply(scratch::TFault::LessRoomThanBefore, c.room + 1);
        // problem is empty on success and holds the reason otherwise.
        ASSERT_FALSE(problem) << *problem;
        QStringList arguments;
        if (c.presses.isEmpty()) arguments << "--unattended";
        // Product-disk cases run unattended only, and they install into the small disk through
        // --folder.
        if (!c.fullTemp) {
            if (c.presses.isEmpty()) arguments << "--folder=" + scratch;
        }
        if (!c.presses.isEmpty()) extra["BRIKOLO_AUTOPRESS"] = c.presses;
        const TRun run = RunProgram(bigPackage, arguments, extra);
        ASSERT_TRUE(run.Ended) << run;
        EXPECT_EQ(run.Code, 2) << run;
        // Unattended runs report on stderr, and wizard runs report through the dialog log.
        const QString said = c.presses.isEmpty() ? StderrLines(run).join('\n')
                                                 : QString::fromUtf8(ReadAll(DialogLog()));
        // Either way, the message carries ENOSPC's code.
        EXPECT_TRUE(said.contains(QStringLiteral("Error: %1 ").arg(ENOSPC))) << said.toStdString();
        // Nothing of the run is left in the temporary folder, full or not
        // (the small disk is mounted in the sandbox's temporary folder).
        QStringList temp = Entries(env->Temp());
        // The small disk's own mount folder is the one expected entry.
        temp.removeAll(QFileInfo(scratch).fileName());
        EXPECT_TRUE(temp.isEmpty()) << temp.join(' ').toStdString();
        // Whichever disk filled, the run took back what it had copied: no
        // product folder without its uninstaller, no entry.
        const scratch::TSnapshot left = disk.Snapshot();
        // Nothing may be left on the small disk; on failure the first leftover path is printed.
        EXPECT_TRUE(left.empty()) << left.begin()->first;
        // No product folder, uninstall key or menu entry may survive the taken-back run.
        EXPECT_FALSE(QFileInfo::exists(Product())) << Entries(Product()).join(' ').toStdString();
        EXPECT_FALSE(platform::TRegistry::KeyExists(platform::LocalMachine, Key));
        EXPECT_TRUE(Entries(Group()).isEmpty()) << Entries(Group()).join(' ').toStdString();
    }
}
