// What users and their sessions do to an installation, with setup and
// uninstall run as processes: failed and cancelled reinstalls, the user's own
// files in the product folder, products sharing a group, logouts and kills in
// the middle of copying, chosen folders that are links, and the account after
// a round trip. Each case compares the whole sandbox before and after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <map>

#include "installer/install.h"
#include "installer/texts.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "tests/installer/fixture.h"
#include "tests/installer/processes.h"

using namespace brikolo::installer;

namespace {

const QString Key =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brikolo");
// The wizard walked to its end; the last press closes the finished copy page
// (or, while the run holds, is its Cancel).
const QString ToTheEnd = "butOk,butNext,butNext,butYes,butNext,butNext,butCancel";

class SessionTest : public TProcessSuite {
  protected:
    static void TearDownTestSuite() {
        Packages.clear();
        PackageFolder.reset();
        TProcessSuite::TearDownTestSuite();
    }

    // A package of the standard files with real programs, for `product`,
    // plus `extra` files; built once for the suite under `name`.
    static QString Package(const QString& name, const QString& product,
                           const std::vector<std::pair<QString, QByteArray>>& extra = {}) {
        if (const auto found = Packages.find(name); found != Packages.end()) return found->second;
        if (!PackageFolder) PackageFolder = std::make_unique<QTemporaryDir>();
        PackageContents contents = StandardPackage();
        contents.options = StandardOptions(product);
        contents.launcherPath = QStringLiteral(KELVO_PROGRAM);
        contents.uninstallerPath = QStringLiteral(UNINSTALL_PROGRAM);
        for (const auto& file : extra) contents.files.push_back(file);
        QString log;
        const QString path = BuildPackage(PackageFolder->filePath(name), contents, &log);
        EXPECT_FALSE(path.isEmpty()) << log.toStdString();
        return Packages[name] = path;
    }

    // The sandbox without the dialogs' log.
    TTree Tree() {
        TTree tree = Snapshot(Sandbox());
        tree.erase("dialogs.log");
        return tree;
    }

    void InstallOrFail(const QStringList& arguments = {}, const QString& program = QString()) {
        const TRun run = Setup(QStringList{"--unattended"} + arguments, QString(), program);
        ASSERT_TRUE(run.Ended) << run;
        ASSERT_EQ(run.Code, 0) << run;
    }

    QStringList DialogLines() const {
        return QString::fromUtf8(ReadAll(DialogLog())).split('\n', Qt::SkipEmptyParts);
    }

    // A second product, which also carries its program's icon beside it.
    static QString OtherProduct() {
        return Package("other", "Kubo", {{"\\cubes.png", ReadAll(ART_DIR "/icon.png")}});
    }

    inline static std::map<QString, QString> Packages;
    inline static std::unique_ptr<QTemporaryDir> PackageFolder;
};

QString Text(const char* key) {
    return platform::ReadProfileString(LANGUAGE_DIR "/english.ini", "Message", key);
}

}  // namespace

// A reinstall that fails, whatever fails, leaves the earlier installation as
// it was: its files, its menu entries, its uninstall entry.
TEST_F(SessionTest, AFailedReinstallLeavesTheEarlierInstallationAsItWas) {
    const QString longName = "\\" + QString(5000, 'a');
    const QString longPackage = Package("long", "Brikolo", {{longName, QByteArray("long")}});
    InstallOrFail();
    WriteAll(env->Path("blocked/Brikolo"), "a file where the product folder would go");
    const TTree before = Tree();

    struct Case {
        const char* name;
        QStringList arguments;
        QString package;  // empty: the standard one
        QString said;     // the failure line
    } cases[] = {
        {"the product folder cannot be made elsewhere",
         {"--folder=" + env->Path("blocked")},
         "",
         QStringLiteral("setup: Error: %1 %2").arg(EEXIST).arg(env->Path("blocked/Brikolo"))},
        {"a file cannot be written elsewhere",
         {"--folder=" + env->Path("elsewhere")},
         longPackage,
         QStringLiteral("setup: Error: %1 %2").arg(ENAMETOOLONG).arg(longName)},
        {"a file cannot be written over the installation",
         {},
         longPackage,
         QStringLiteral("setup: Error: %1 %2").arg(ENAMETOOLONG).arg(longName)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = Setup(QStringList{"--unattended"} + c.arguments, QString(), c.package);
        ASSERT_TRUE(run.Ended) << run;
        EXPECT_EQ(run.Code, 2) << run;
        EXPECT_TRUE(StderrLines(run).contains(c.said)) << run;
        TTree after = Tree();
        // What the run cannot take back: a folder the user named for it.
        after.erase("elsewhere");
        EXPECT_EQ(Changed(before, after), QStringList{});
        QDir(env->Path("elsewhere")).removeRecursively();
    }
    // The earlier installation still removes itself whole.
    const TRun removed = Uninstall();
    EXPECT_EQ(removed.Code, 0) << removed;
    EXPECT_FALSE(QFileInfo::exists(Product()));
    EXPECT_FALSE(QFileInfo::exists(Group()));
}

// Cancel (answered Yes) and the signals of a logout or a Ctrl+C stop a run
// midway and take back all it wrote, putting back the files of an earlier
// installation it had replaced already.
TEST_F(SessionTest, AStoppedRunLeavesTheTreeAsItWas) {
    struct Case {
        const char* name;
        bool earlier;   // an installation is there already
        bool windowed;  // through the wizard, else unattended
        int signal;     // 0: the Cancel button
    } cases[] = {
        {"Cancel during a reinstall", true, true, 0},
        {"Cancel during a first install", false, true, 0},
        {"TERM to the wizard during a reinstall", true, true, SIGTERM},
        {"TERM during an unattended reinstall", true, false, SIGTERM},
        {"INT during an unattended first install", false, false, SIGINT},
        {"HUP to the wizard during a first install", false, true, SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.earlier) InstallOrFail();
        const TTree before = Tree();
        QFile::remove(DialogLog());
        const TRun run =
            SetupHeld(c.windowed ? QStringList{} : QStringList{"--unattended"},
                      c.windowed && c.signal == 0 ? ToTheEnd
                                                  : (c.windowed ? ToTheEnd.section(',', 0, 5) : ""),
                      2, [&](QProcess& p) {
                          // Two files are in place, over the earlier ones where there
                          // were some.
                          EXPECT_TRUE(QFileInfo::exists(Product() + "/cubes"));
                          if (c.signal != 0) ::kill(static_cast<pid_t>(p.processId()), c.signal);
                      });
        ASSERT_TRUE(run.Ended) << run;
        EXPECT_EQ(run.Code, 1) << run;
        EXPECT_TRUE(run.Err.contains("hold: 2 files")) << run;
        EXPECT_EQ(Changed(before, Tree()), QStringList{});
        EXPECT_TRUE(Entries(env->Temp()).isEmpty()) << Entries(env->Temp()).join(' ').toStdString();
        if (c.signal == 0) {
            EXPECT_TRUE(DialogLines().contains("? Setup is interrupted | Break installation?"))
                << DialogLines().join('\n').toStdString();
        }
        if (c.earlier) {
            // The earlier installation works: its entry starts its game.
            EXPECT_TRUE(ReadAll(Group() + "/Brikolo.desktop")
                            .contains(("\nExec=" + Product() + "/cubes\n").toUtf8()));
            EXPECT_EQ(Uninstall().Code, 0);
        }
    }
}

// A kill cannot be caught: the work folder of the killed run stays until the
// next setup or uninstall starts, which removes it, and only it.
TEST_F(SessionTest, AKilledRunsWorkFolderGoesAtTheNextStart) {
    for (const bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "the wizard" : "unattended");
        Reset();
        // Another run's work folder whose process lives (this one) stays, and
        // so does a folder whose name only looks like one.
        const QString alive = env->Temp() + QStringLiteral("/setup-%1-AbC123").arg(getpid());
        WriteAll(alive + "/options.ini", "another run's");
        const QString foreign = env->Temp() + "/setup-a-folder-of-someone";
        WriteAll(foreign + "/file", "not ours");
        const TRun killed = SetupHeld(windowed ? QStringList{} : QStringList{"--unattended"},
                                      windowed ? ToTheEnd.section(',', 0, 5) : QString(), 2,
                                      [](QProcess& p) { p.kill(); });
        EXPECT_EQ(killed.Code, -1) << killed;
        const QStringList left = Entries(env->Temp()).filter(QRegularExpression("^setup-\\d+-"));
        ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
        const TTree before = Snapshot(env->Temp());

        // The next start: a setup cancelled on its first page, or an
        // uninstall.
        const TRun next = windowed ? Setup({}, "butCancel") : Uninstall(env->Path("nothing"));
        ASSERT_TRUE(next.Ended) << next;
        QStringList gone;
        for (const QString& change : Changed(before, Snapshot(env->Temp())))
            gone << change.section('/', 0, 0).section(' ', 0, 0);
        gone.removeDuplicates();
        EXPECT_EQ(gone.size(), 1) << gone.join(' ').toStdString();
        EXPECT_TRUE(gone.value(0).startsWith("setup-")) << gone.join(' ').toStdString();
        EXPECT_NE(gone.value(0), QFileInfo(alive).fileName());
        EXPECT_EQ(ReadAll(alive + "/options.ini"), "another run's");
        EXPECT_EQ(ReadAll(foreign + "/file"), "not ours");
    }
}

// The product folder that holds the user's own files: setup says so before it
// installs there, and the uninstaller removes what the installation wrote,
// keeps the rest and says so.
TEST_F(SessionTest, TheUsersOwnFilesOutliveTheInstallation) {
    struct Case {
        const char* name;
        bool windowed;
    } cases[] = {{"through the windows", true}, {"unattended", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        WriteAll(Product() + "/notes.txt", "the user's notes");
        WriteAll(Product() + "/Help/mine.html", "the user's page");
        const TTree before = Tree();
        QFile::remove(DialogLog());

        const TRun installed = c.windowed ? Setup({}, ToTheEnd) : Setup({"--unattended"});
        ASSERT_EQ(installed.Code, 0) << installed;
        const QString warning = QString(Text("FolderNotEmpty")).replace("###", Product());
        if (c.windowed) {
            EXPECT_EQ(DialogLines().filter(QRegularExpression("^\\? ")),
                      QStringList{"? Choice of the folder for installing | " + warning});
        } else {
            EXPECT_EQ(StderrLines(installed), QStringList{"setup: " + warning});
        }
        // What the game writes beside itself while it is played.
        WriteAll(Product() + "/scores.dat", "results");
        WriteAll(Product() + "/Save/game.sav", "a saved game");

        const TRun removed = c.windowed ? UninstallThroughTheWindow() : Uninstall();
        ASSERT_TRUE(removed.Ended) << removed;
        EXPECT_EQ(removed.Code, 0) << removed;
        if (!c.windowed) {
            EXPECT_EQ(
                StderrLines(removed),
                QStringList{"uninstall: " + QString(Text("KeptFiles")).replace("###", Product()) +
                            " Help/, Save/, notes.txt, scores.dat"});
        }
        TTree after = Tree();
        EXPECT_EQ(after.erase("windows/cubes.ini"), 1u);
        for (const char* data : {"scores.dat", "Save", "Save/game.sav"})
            EXPECT_EQ(after.erase("home/Games/Brikolo/" + QString(data)), 1u) << data;
        EXPECT_EQ(Changed(before, after), QStringList{});
    }
}

// Two products in one group each write and remove their own entries and
// submenu files; neither touches the other's, nor a file another program
// keeps at one of their names.
TEST_F(SessionTest, ProductsSharingAGroupKeepTheirOwnEntries) {
    const QString other = OtherProduct();
    const TTree empty = Tree();
    InstallOrFail({"--group=Games"}, other);
    const TTree otherOnly = Tree();
    InstallOrFail({"--group=Games"});
    const QString games = env->Programs() + "/Games";
    EXPECT_EQ(Entries(games), (QStringList{"Brikolo-uninstall.desktop", "Brikolo.desktop",
                                           "Kubo-uninstall.desktop", "Kubo.desktop"}));
    EXPECT_EQ(Entries(env->Config() + "/menus/applications-merged"),
              (QStringList{"Brikolo-Games.menu", "Kubo-Games.menu"}));

    // Each uninstall takes its own product's entries, submenu and folder.
    EXPECT_EQ(Uninstall().Code, 0);
    EXPECT_EQ(Changed(otherOnly, Tree()), QStringList{});
    EXPECT_EQ(Uninstall(env->Home() + "/Games/Kubo").Code, 0);
    TTree after = Tree();
    EXPECT_EQ(after.erase("windows/cubes.ini"), 1u);
    EXPECT_EQ(Changed(empty, after), QStringList{});
}

TEST_F(SessionTest, AnotherProgramsEntryIsNeitherReplacedNorRemoved) {
    const QByteArray foreign = "[Desktop Entry]\nType=Application\nName=Brikolo\nExec=elsewhere\n";
    WriteAll(Group() + "/Brikolo.desktop", foreign);
    const TTree before = Tree();
    const TRun run = Setup({"--unattended"});
    EXPECT_EQ(run.Code, 2) << run;
    EXPECT_EQ(StderrLines(run),
              QStringList{
                  QStringLiteral("setup: Error: %1 %2/Brikolo.desktop").arg(EEXIST).arg(Group())});
    EXPECT_EQ(ReadAll(Group() + "/Brikolo.desktop"), foreign);
    // The product works without it: its uninstall entry and its
    // uninstaller are there.
    EXPECT_TRUE(QFileInfo::exists(Group() + "/Brikolo-uninstall.desktop"));
    EXPECT_EQ(Uninstall().Code, 0);
    TTree after = Tree();
    EXPECT_EQ(after.erase("windows/cubes.ini"), 1u);
    EXPECT_EQ(Changed(before, after), QStringList{});
}

// A group that is not one folder is refused before anything is written.
TEST_F(SessionTest, AGroupThatIsNotOneFolderIsRefused) {
    WriteAll(env->Programs() + "/uninstall.desktop", "another program's entry");
    const TTree before = Tree();
    const QString said = "setup: " + Text("BadGroup");
    for (const QString& group :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("Games/Puzzles"),
          QStringLiteral("Games\\Puzzles"), QStringLiteral("Puz\nzles"), QStringLiteral("   ")}) {
        SCOPED_TRACE(group.toStdString());
        const TRun run = Setup({"--unattended", "--group=" + group});
        ASSERT_TRUE(run.Ended) << run;
        EXPECT_EQ(run.Code, 2) << run;
        EXPECT_EQ(StderrLines(run), QStringList{said}) << run;
        EXPECT_EQ(Changed(before, Tree()), QStringList{});
    }
}

// Folders the user chose, or the desktop's own, may be links (a games folder
// on another disk, a menu folder kept with the user's other settings): they
// are followed, and only they.
TEST_F(SessionTest, LinksAtTheChosenFoldersAreFollowed) {
    struct Case {
        const char* name;
        QString link;  // relative to the sandbox
    } cases[] = {
        {"the folder of the product folder", "home/Games"},
        {"the applications folder", "data/applications"},
        {"the folder of directory entries", "data/desktop-directories"},
        {"a folder in the path of the merged menus", "config/menus"},
        {"the merged menus", "config/menus/applications-merged"},
        {"the Windows folder", "windows"},
        {"the registry's folder", "registry"},
        {"the temporary folder", "tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        const QString link = env->Path(c.link);
        const QString target = env->Path("disk/" + QFileInfo(link).fileName());
        QDir(link).removeRecursively();
        QDir().mkpath(target);
        ASSERT_TRUE(QFile::link(target, link));
        const TTree before = Tree();

        const TRun installed = Setup({"--unattended"});
        EXPECT_EQ(installed.Code, 0) << installed;
        EXPECT_TRUE(StderrLines(installed).isEmpty()) << installed;
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // The work folder is gone by now; all else is in place.
        if (c.link != "tmp") {
            EXPECT_FALSE(Entries(target).isEmpty());
        }
        EXPECT_TRUE(platform::TRegistry::KeyExists(platform::LocalMachine, Key));
        const TRun removed = Uninstall();
        EXPECT_EQ(removed.Code, 0) << removed;
        EXPECT_TRUE(StderrLines(removed).isEmpty()) << removed;
        TTree after = Tree();
        const QString record = c.link == "windows" ? "disk/windows/cubes.ini" : "windows/cubes.ini";
        EXPECT_EQ(after.erase(record), 1u);
        EXPECT_EQ(Changed(before, after), QStringList{});
    }
}

// An installation made before menu entries were named by their product: a
// reinstall takes its entries over and its old uninstall entry away.
TEST_F(SessionTest, AReinstallTakesOverTheEntriesOfAnOlderSetup) {
    InstallOrFail();
    // The entries as the older setup wrote them: no product line, one
    // uninstall entry named for every product alike, the menu naming it.
    const QRegularExpression owner("X-Brikolo-Product=[^\n]*\n");
    for (const char* name : {"/Brikolo.desktop", "/Brikolo-uninstall.desktop"}) {
        QString text = QString::fromUtf8(ReadAll(Group() + name));
        WriteAll(Group() + name, text.remove(owner).toUtf8());
    }
    ASSERT_TRUE(
        QFile::rename(Group() + "/Brikolo-uninstall.desktop", Group() + "/uninstall.desktop"));
    const QString menu = env->Config() + "/menus/applications-merged/Brikolo-Brikolo.menu";
    const QString directory = env->Path("data/desktop-directories/Brikolo-Brikolo.directory");
    WriteAll(menu, QString::fromUtf8(ReadAll(menu))
                       .remove(QRegularExpression("<!-- X-Brikolo-Product=[^\n]*\n"))
                       .replace("Brikolo-Brikolo-uninstall.desktop", "Brikolo-uninstall.desktop")
                       .toUtf8());
    WriteAll(directory, QString::fromUtf8(ReadAll(directory)).remove(owner).toUtf8());

    const TRun run = Setup({"--unattended"});
    EXPECT_EQ(run.Code, 0) << run;
    EXPECT_EQ(StderrLines(run),
              QStringList{"setup: " + QString(Text("FolderNotEmpty")).replace("###", Product())});
    EXPECT_EQ(Entries(Group()), (QStringList{"Brikolo-uninstall.desktop", "Brikolo.desktop"}));
    EXPECT_TRUE(ReadAll(menu).contains("Brikolo-Brikolo-uninstall.desktop"));
    EXPECT_EQ(Uninstall().Code, 0);
    EXPECT_FALSE(QFileInfo::exists(Group()));
    EXPECT_FALSE(QFileInfo::exists(menu));
    EXPECT_FALSE(QFileInfo::exists(directory));
}

// The package carries the program's icon beside it: its entry shows it.
TEST_F(SessionTest, TheGamesEntryShowsTheProgramsIcon) {
    const QByteArray icon = ReadAll(ART_DIR "/icon.png");
    ASSERT_FALSE(icon.isEmpty());
    InstallOrFail({}, OtherProduct());
    const QString product = env->Home() + "/Games/Kubo";
    const QString entry = env->Programs() + "/Kubo/Kubo.desktop";
    EXPECT_TRUE(ReadAll(entry).contains(("\nIcon=" + product + "/cubes.png\n").toUtf8()));
    EXPECT_EQ(ReadAll(product + "/cubes.png"), icon);
    const TRun check = RunProgram("desktop-file-validate", {entry});
    EXPECT_EQ(check.Code, 0) << check;
}

// A logout while the uninstaller waits for its button is its Cancel: nothing
// is removed and its work files go.
TEST_F(SessionTest, AStoppedUninstallerRemovesNothing) {
    InstallOrFail();
    const TTree before = Tree();
    const QString installed = Product() + "/uninstall";
    const QString copy = env->Windows() + "/un";
    ASSERT_TRUE(QFile::copy(installed, copy));
    QProcess un;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("QT_QPA_PLATFORM", "offscreen");
    pe.insert("BRIKOLO_UNINSTALLER_FILE", installed);
    un.setProcessEnvironment(pe);
    un.setWorkingDirectory(env->Windows());
    un.start(copy, {});
    ASSERT_TRUE(un.waitForStarted(30000));
    // Its work files are unpacked once it can take the signal.
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(env->Windows() + "/options.ini") && clock.elapsed() < 60000)
        un.waitForFinished(20);
    ASSERT_TRUE(QFile::exists(env->Windows() + "/options.ini"));
    un.terminate();
    ASSERT_TRUE(un.state() == QProcess::NotRunning || un.waitForFinished(60000));
    EXPECT_EQ(un.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(un.exitCode(), 1);
    QFile::remove(copy);
    EXPECT_EQ(Changed(before, Tree()), QStringList{});
}
