// The uninstaller's window driven in process, the launcher's messages and the
// desktop entries' quoting.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>

#include "installer/archive.h"
#include "installer/install.h"
#include "installer/launcher.h"
#include "installer/uninstaller.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/shortcut.h"
#include "tests/installer/fixture.h"

using namespace brikolo::installer;
using namespace brikolo::uninstall;

namespace {

// The uninstall key the fixture writes under LocalMachine; the removal must delete it together
// with its Sub key.
const QString kKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brikolo");

// Lists a folder's names with hidden and system entries included, sorted case-sensitively by name,
// so ".hidden" comes before "Help" and "Help" before "linked". The literal lists in the tests
// depend on this order.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets a new TestEnvironment. own is the uninstaller's work folder, parent is written as
// InitDir, and product is parent plus the ProductForeignName Brikolo, the folder the removal works
// on.
class UninstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        env = std::make_unique<TestEnvironment>();
        own = env->Path("own/");
        QDir().mkpath(own);
        parent = env->Home() + "/Games/";
        product = parent + "Brikolo";
    }
    // Destroying the environment after each test lets SetUp start every test from a new one.
    void TearDown() override { env.reset(); }

    // An uninstaller file as the copy page writes it: a program, then the
    // folder list, the file list, the options and the language file.
    QString MakeUninstaller(const QStringList& folderList, const QStringList& fileList,
                            const QString& options,
                            const QString& language = QStringLiteral(LANGUAGE_DIR "/english.ini")) {
        // One staging path serves both lists, so each list is written just before its
        // AppendRecord. The options go through Cp1251, and the language file is copied byte for
        // byte.
        const QString path = env->Path("product-uninstall");
        WriteAll(path, "a program image");
        QFile f(path);
        // ReadWrite without Truncate keeps the program image in place ahead of the records.
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        const QString staged = env->Path("stage/arhiv.dat");
        WriteAll(staged, ListText(folderList));
        AppendRecord(f, staged);
        WriteAll(staged, ListText(fileList));
        AppendRecord(f, staged);
        WriteAll(env->Path("stage/options.ini"), Cp1251(options));
        AppendRecord(f, env->Path("stage/options.ini"));
        WriteAll(env->Path("stage/language.ini"), ReadAll(language));
        AppendRecord(f, env->Path("stage/language.ini"));
        return path;
    }

    // %1 is the parent folder and %2 the program group; BackgroundColor 16104645 is the colour the
    // form's palette is checked against.
    QString StandardOptions(const QString& group = QStringLiteral("Brikolo")) const {
        return QStringLiteral(
                   "[Options]\r\nBackgroundColor=16104645\r\nProductForeignName=Brikolo\r\n"
                   "InitDir=%1\r\nProgGroup=%2\r\n")
            .arg(parent, group);
    }

    // A menu entry as the installer writes them, marked as the product's.
    static QByteArray Entry(const QString& product = QStringLiteral("Brikolo")) {
        // The product's OwnerLine marks the entry as the product's; entries without it, or with
        // another owner's, are left by the removal.
        return "[Desktop Entry]\nType=Application\nName=x\nExec=x\n" +
               platform::OwnerLine(product).toUtf8() + "\n";
    }

    // Lays out an installation: the listed files, plus uninstall and uninstall.png that no list
    // names, both menu entries in the group, and a registry key with a subkey, so the removal has
    // a tree to delete.
    void InstallFiles() {
        WriteAll(product + "/cubes", "game");
        WriteAll(product + "/Language/russian.lng", "ru");
        WriteAll(product + "/Help/cubes.html", "help");
        WriteAll(product + "/uninstall", "uninstaller");
        WriteAll(product + "/uninstall.png", "icon");
        WriteAll(env->Programs() + "/Brikolo/Brikolo.desktop", Entry());
        WriteAll(env->Programs() + "/Brikolo/Brikolo-uninstall.desktop", Entry());
        ASSERT_TRUE(platform::TRegistry::WriteString(platform::LocalMachine, kKey, "DisplayName",
                                                     "Brikolo"));
        ASSERT_TRUE(
            platform::TRegistry::WriteString(platform::LocalMachine, kKey + "\\Sub", "x", "y"));
    }

    // Entries in the form the copy page lists them: relative to the product folder, each starting
    // with a backslash.
    const QStringList folders = {"\\Language", "\\Help"};
    const QStringList files = {"\\Language\\russian.lng", "\\Help\\cubes.html", "\\cubes"};
    std::unique_ptr<TestEnvironment> env;
    QString own, parent, product;
};

}  // namespace

TEST_F(UninstallTest, StartsFromItsOwnRecords) {
    const QString program = MakeUninstaller(folders, files, StandardOptions());
    TFormUninstall form(program, own);
    // StartupError is printed only when the status is not Ok, to show why reading the records
    // failed.
    ASSERT_EQ(form.Status(), TUninstallStart::Ok) << form.StartupError().toStdString();
    EXPECT_EQ(form.ListBox1, folders);
    EXPECT_EQ(form.ListBox2, files);
    EXPECT_EQ(form.ProductFolder(), product);
    EXPECT_EQ(form.GroupFolder(), env->Programs() + "/Brikolo");
    EXPECT_EQ(Entries(own), (QStringList{"language.ini", "options.ini"}));  // the lists are deleted
    EXPECT_EQ(form.windowTitle(), "Uninstall Brikolo");
    // The caption is wrapped with '\r', so joining its lines with spaces restores the english.ini
    // text.
    EXPECT_EQ(form.labCopyFiles->Caption().split('\r').join(' '),
              "For removing the program press key <Uninstall>. For leaving from program press key "
              "<Cancel>");
    EXPECT_EQ(form.GroupBox1->title(), "Progress:");
    EXPECT_EQ(form.butOk->text(), "Uninstall");
    EXPECT_EQ(form.butCancel->text(), "Cancel");
    EXPECT_EQ(form.size(), QSize(432, 102));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xC5, 0xBC, 0xF5));
    // The text stays clear of the buttons.
    EXPECT_LE(form.labCopyFiles->x() + form.labCopyFiles->width(), form.butOk->x());
    EXPECT_LE(form.labCopyFiles->Bottom(), form.height());
}

TEST_F(UninstallTest, RussianTexts) {
    const QString program =
        MakeUninstaller(folders, files, StandardOptions(), LANGUAGE_DIR "/russian.ini");
    TFormUninstall form(program, own);
    ASSERT_EQ(form.Status(), TUninstallStart::Ok);
    EXPECT_EQ(form.windowTitle(), "Удаление программы: Brikolo");
    EXPECT_EQ(form.butOk->text(), "Удалить");
    InstallFiles();
    // After removal, the cancel button becomes the closing "Ok" and the Russian success text is
    // shown.
    form.butOkClick();
    EXPECT_EQ(form.labCopyFiles->Caption().split('\r').join(' '),
              "Удаление программы Brikolo успешно завершено.");
    EXPECT_EQ(form.butCancel->text(), "Ok");
}

TEST_F(UninstallTest, CancelBeforeRemovalDeletesOnlyItsWorkFiles) {
    InstallFiles();
    const QString program = MakeUninstaller(folders, files, StandardOptions());
    TFormUninstall form(program, own);
    ASSERT_EQ(form.Status(), TUninstallStart::Ok);
    form.show();
    // Cancelling before removal hides the form and deletes the work files in own, yet leaves every
    // product file and the registry key in place.
    form.butCancel->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Entries(own).isEmpty());
    EXPECT_EQ(Entries(product),
              (QStringList{"Help", "Language", "cubes", "uninstall", "uninstall.png"}));
    EXPECT_TRUE(platform::TRegistry::KeyExists(platform::LocalMachine, kKey));
}

TEST_F(UninstallTest, RemovalTakesWhatWasInstalledAndKeepsTheRest) {
    InstallFiles();
    WriteAll(product + "/Save/game.sav", "the player's game");
    WriteAll(product + "/Help/mine.html", "the user's page");
    WriteAll(product + "/.hidden", "x");
    WriteAll(env->Programs() + "/Brikolo/Other.desktop", "someone else's");
    // A link inside the product folder is kept, never followed.
    WriteAll(env->Path("outside/keep.txt"), "keep");
    ASSERT_TRUE(QFile::link(env->Path("outside"), product + "/linked"));
    const QString program = MakeUninstaller(folders, files, StandardOptions());
    TFormUninstall form(program, own);
    ASSERT_EQ(form.Status(), TUninstallStart::Ok);
    form.show();
    form.butOkClick();
    // The listed files go, and so do uninstall and uninstall.png though no list names them. Help
    // stays because it still holds the user's mine.html, and the link stays without its target
    // being touched.
    EXPECT_EQ(Entries(product), (QStringList{".hidden", "Help", "Save", "linked"}));
    EXPECT_EQ(Entries(product + "/Help"), QStringList{"mine.html"});
    EXPECT_EQ(ReadAll(env->Path("outside/keep.txt")), "keep");
    // Only entries marked as the product's leave the group folder; Other.desktop has no owner
    // line, so it and the folder stay.
    EXPECT_EQ(Entries(env->Programs() + "/Brikolo"), QStringList{"Other.desktop"});
    EXPECT_FALSE(platform::TRegistry::KeyExists(platform::LocalMachine, kKey));
    EXPECT_FALSE(platform::TRegistry::KeyExists(platform::LocalMachine, kKey + "\\Sub"));
    EXPECT_FALSE(form.butOk->isEnabled());
    EXPECT_TRUE(form.butCancel->isEnabled());
    EXPECT_EQ(form.butCancel->text(), "Ok");
    EXPECT_EQ(form.ExitCode(), 0);  // keeping the user's files is no failure
    // The gauge maximum is 5, as many as the two lists hold together, and the gauge ends full.
    EXPECT_EQ(form.Gauge1->MaxValue(), 5);
    EXPECT_EQ(form.Gauge1->Progress(), 5);

    // The last page says what stayed and where, below the end of the
    // removal, with the buttons under the list.
    EXPECT_EQ(form.labCopyFiles->Caption().split('\r').join(' '),
              "Removing the program Brikolo well done.");
    // Folders that stay are reported with a trailing slash; the link is reported without one, as
    // it is kept as a link.
    EXPECT_EQ(form.Kept(), (QStringList{"Help/", "Save/", "linked", ".hidden"}));
    EXPECT_TRUE(form.labKept->isVisible());
    // The ### of the kept-files text is replaced by the product folder path.
    EXPECT_EQ(form.labKept->Caption().split('\r').join(' '),
              "Files that Setup did not install were kept in " + product + ":");
    EXPECT_TRUE(form.lbKept->isVisible());
    QStringList listed;
    for (int i = 0; i < form.lbKept->count(); ++i) listed << form.lbKept->item(i)->text();
    EXPECT_EQ(listed, form.Kept());
    EXPECT_FALSE(form.lbFailed->isVisible());
    EXPECT_GE(form.labKept->y(), form.labCopyFiles->Bottom());
    EXPECT_GE(form.lbKept->y(), form.labKept->Bottom());
    EXPECT_GT(form.butCancel->y(), form.lbKept->geometry().bottom());
    EXPECT_LE(form.butCancel->geometry().bottom(), form.height());
    EXPECT_LE(form.labKept->x() + form.labKept->width(), form.width());

    // The work files stay until the closing button is clicked, and are deleted then.
    EXPECT_EQ(Entries(own), (QStringList{"language.ini", "options.ini"}));
    form.butCancel->click();
    EXPECT_TRUE(Entries(own).isEmpty());
}

TEST_F(UninstallTest, RussianKeptLine) {
    InstallFiles();
    WriteAll(product + "/scores.dat", "results");
    const QString program =
        MakeUninstaller(folders, files, StandardOptions(), LANGUAGE_DIR "/russian.ini");
    TFormUninstall form(program, own);
    ASSERT_EQ(form.Status(), TUninstallStart::Ok);
    form.butOkClick();
    // The Russian kept-files text takes the product folder the same way; a single unlisted file is
    // the only kept entry.
    EXPECT_EQ(form.labKept->Caption().split('\r').join(' '),
              "Файлы, которые не устанавливались программой установки, оставлены в папке " +
                  product + ":");
    EXPECT_EQ(form.Kept(), QStringList{"scores.dat"});
}

TEST_F(UninstallTest, OnlyTheProductsOwnEntriesGo) {
    // Data of an older installation whose group was the applications folder
    // itself: the entries beside other programs' ones.
    WriteAll(env->Programs() + "/Brikolo.desktop", Entry());
    WriteAll(env->Programs() + "/Brikolo-uninstall.desktop", Entry());
    WriteAll(env->Programs() + "/uninstall.desktop", "[Desktop Entry]\nName=another program\n");
    WriteAll(env->Programs() + "/Other.desktop", Entry("Other"));
    // An empty ProgGroup makes the applications folder itself the group folder.
    const QString program = MakeUninstaller(folders, files, StandardOptions(QString()));
    TFormUninstall form(program, own);
    ASSERT_EQ(form.Status(), TUninstallStart::Ok);
    form.butOkClick();
    // Only the two entries carrying the product's owner line go; uninstall.desktop has none, and
    // Other.desktop names another owner.
    EXPECT_EQ(Entries(env->Programs()), (QStringList{"Other.desktop", "uninstall.desktop"}));
    // None of the listed product files exist here, yet no failure is reported, so a missing listed
    // file does not count as one.
    EXPECT_TRUE(form.Failures().isEmpty()) << form.Failures().join('\n').toStdString();
}

TEST_F(UninstallTest, ListEntriesThatLeaveTheProductFolderAreRefused) {
    InstallFiles();
    WriteAll(parent + "victim.txt", "must stay");
    WriteAll(env->Path("abs/victim.txt"), "must stay");
    QDir().mkpath(parent + "EmptyNeighbour");
    // Refused file entries are a step out, a step out after a step in, a name without the leading
    // separator, and an absolute path; only \cubes is valid.
    const QStringList badFiles = {"\\..\\victim.txt", "\\Language\\..\\..\\victim.txt",
                                  "victim.txt", "\\" + env->Path("abs/victim.txt"), "\\cubes"};
    const QStringList badFolders = {"\\..\\EmptyNeighbour", "\\Help"};
    // A group of ..\..\..\evil resolves to evil inside the applications folder, as its parent
    // steps are dropped.
    const QString program =
        MakeUninstaller(badFolders, badFiles, StandardOptions("..\\..\\..\\evil"));
    TFormUninstall form(program, own);
    ASSERT_EQ(form.Status(), TUninstallStart::Ok);
    EXPECT_EQ(form.GroupFolder(), env->Programs() + "/evil");
    form.butOkClick();
    EXPECT_EQ(ReadAll(parent + "victim.txt"), "must stay");
    EXPECT_EQ(ReadAll(env->Path("abs/victim.txt")), "must stay");
    // The empty neighbour folder, named only by a refused entry, survives.
    EXPECT_TRUE(QDir(parent + "EmptyNeighbour").exists());
    // What the lists name inside it went; what they did not name stayed.
    EXPECT_EQ(Entries(product), (QStringList{"Help", "Language"}));
    EXPECT_EQ(form.Kept(), (QStringList{"Help/", "Language/"}));
}

TEST_F(UninstallTest, OptionsNamingNoRemovableFolderAreRefused) {
    struct Case {
        const char* name;
        QString options;
    } cases[] = {
        {"empty name", "[Options]\r\nProductForeignName=\r\nInitDir=" + parent + "\r\n"},
        {"parent name", "[Options]\r\nProductForeignName=..\r\nInitDir=" + parent + "\r\n"},
        {"name with a path",
         "[Options]\r\nProductForeignName=a/../..\r\nInitDir=" + parent + "\r\n"},
        {"relative folder", "[Options]\r\nProductForeignName=Brikolo\r\nInitDir=Games\r\n"},
        {"the home folder", "[Options]\r\nProductForeignName=" + QDir(env->Home()).dirName() +
                                "\r\nInitDir=" + QFileInfo(env->Home()).absolutePath() + "\r\n"},
    };
    // No option set here leaves a folder the removal may take. The sets are an empty or .. name, a
    // name holding a path, a relative InitDir, and a name and InitDir that together give the home
    // folder itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // precious.txt is rewritten in each case, so a removal that reached home would fail that
        // case's check.
        WriteAll(env->Home() + "/precious.txt", "keep");
        const QString program = MakeUninstaller(folders, files, c.options);
        TFormUninstall form(program, own);
        // Refused options leave the form in BadData, the work files already gone; clicking remove
        // afterwards still deletes nothing.
        EXPECT_EQ(form.Status(), TUninstallStart::BadData);
        form.butOkClick();
        EXPECT_EQ(ReadAll(env->Home() + "/precious.txt"), "keep");
        EXPECT_TRUE(Entries(own).isEmpty());
    }
}

// A file with no records makes construction end in IoError with a message, and leaves nothing in
// own.
TEST_F(UninstallTest, DamagedRecordsAreReportedNotRead) {
    const QString path = env->Path("broken");
    WriteAll(path, "no records here at all");
    TFormUninstall form(path, own);
    EXPECT_EQ(form.Status(), TUninstallStart::IoError);
    EXPECT_FALSE(form.StartupError().isEmpty());
    EXPECT_TRUE(Entries(own).isEmpty());
}

// ---------------------------------------------------------------- launcher

TEST(Launcher, MessagesAndTheCopy) {
    TestEnvironment env;
    const QString folder = env.Path("cwd");
    QDir().mkpath(folder);
    const QString uninstaller = env.Path("product/uninstall");
    WriteAll(uninstaller, "the uninstaller");
    // Each case gives the launcher's arguments, its working folder and whether Start succeeds; an
    // expected message of nothing means a successful launch.
    struct Case {
        const char* name;
        QStringList arguments;
        QString folder;
        bool startWorks;
        QString message;  // empty: started
    } cases[] = {
        {"no argument", {}, folder, true, "no parameter"},
        {"only spaces", {"   "}, folder, true, "no parameter"},
        {"missing file",
         {env.Path("nothing")},
         folder,
         true,
         "File " + env.Path("nothing") + " is not found"},
        {"a folder",
         {env.Path("product")},
         folder,
         true,
         "File " + env.Path("product") + " is not found"},
        {"copy fails",
         {uninstaller},
         env.Path("no/such/folder"),
         true,
         "Error of copying file " + uninstaller},
        {"start fails", {uninstaller}, folder, false, "Error of launch the file " + folder + "/un"},
        {"started", {uninstaller, "ignored"}, folder, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList told;
        QString started, startedIn;
        QByteArray copied;
        TLauncherServices s;
        // Tell records each message as "title | text". Start reads the copy while it still exists,
        // so the test sees what was copied before the file is gone.
        s.Tell = [&](const QString& title, const QString& text) { told << title + " | " + text; };
        s.Start = [&](const QString& program, const QString& in) {
            started = program;
            startedIn = in;
            copied = ReadAll(program);
            return c.startWorks;
        };
        // The launcher copies the uninstaller to "un" in the given folder and starts that copy
        // there, ignoring arguments after the first. A blank argument, a missing file or a folder,
        // a failed copy and a failed start each give one message titled Uninstall and a non-zero
        // code.
        const int code = RunLauncher(c.arguments, c.folder, s);
        if (c.message.isEmpty()) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(told.isEmpty());
            EXPECT_EQ(started, folder + "/un");
            EXPECT_EQ(startedIn, folder);
            EXPECT_EQ(copied, "the uninstaller");
            EXPECT_FALSE(QFile::exists(folder + "/un"));  // the running copy keeps its file open
        } else {
            EXPECT_NE(code, 0);
            EXPECT_EQ(told, QStringList{"Uninstall | " + c.message});
        }
    }
}

// Runs the launcher program as its own process with no arguments; BRIKOLO_DIALOG_LOG receives the
// dialog text, and the offscreen platform needs no display.
TEST(Launcher, ProgramWithoutArgumentStartsNothing) {
    TestEnvironment env;
    const QString log = env.Path("dialogs.log");
    QProcess p;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("BRIKOLO_DIALOG_LOG", log);
    pe.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(pe);
    p.setWorkingDirectory(env.Windows());
    QDir().mkpath(env.Windows());
    p.start(KELVO_PROGRAM, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_EQ(ReadAll(log), "Uninstall | no parameter\n");
    // The working folder stays empty, so no copy was made.
    EXPECT_TRUE(Entries(env.Windows()).isEmpty());
}

// ---------------------------------------------------------------- desktop entries

TEST(DesktopEntry, PathsAreQuotedAndPassTheValidator) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString target;
        QString argument;
    } cases[] = {
        {"plain", "/opt/Brikolo/cubes", "/opt/Brikolo/uninstall"},
        {"spaces", "/home/a b/My Games/Kelvo", "/home/a b/My Games/Brikolo/uninstall"},
        {"shell characters", "/tmp/$HOME`x`/\"q\"/Kelvo", "/tmp/it's;a&b|c/un"},
        {"backslash and percent", "/tmp/a\\b/Kelvo", "/tmp/100%/%f/uninstall"},
        {"non-ASCII", "/home/ада/Игры/Kelvo", "/home/ада/Игры/Brikolo/uninstall"},
    };
    // Each target and argument must survive a round trip. SaveShellLink writes the entry,
    // desktop-file-validate must accept it with exit code 0 and no error line, and the Exec value
    // must parse back unchanged. The validator has to be on PATH.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TShellLink link;
        link.Name = "uninstall";
        link.Target = c.target;
        link.Arguments = {c.argument};
        link.WorkingFolder = "/home/a b/";
        link.IconPath = "/opt/x y/uninstall.png";
        link.Description = "Uninstall";
        const QString file = dir.filePath("entry.desktop");
        ASSERT_TRUE(platform::SaveShellLink(link, file));
        QProcess v;
        v.start("desktop-file-validate", {file});
        ASSERT_TRUE(v.waitForFinished(30000));
        const QString verdict = QString::fromUtf8(v.readAllStandardOutput());
        EXPECT_EQ(v.exitCode(), 0) << verdict.toStdString();
        EXPECT_FALSE(verdict.contains("error:")) << verdict.toStdString();
        // Unquote the Exec value as a desktop would.
        QString exec;
        // If several Exec= lines exist, the last one wins; the value starts after the five
        // characters of "Exec=".
        for (const QString& line : QString::fromUtf8(ReadAll(file)).split('\n'))
            if (line.startsWith("Exec=")) exec = line.mid(5);
        QString unescaped;
        // The first pass undoes the string escapes: a backslash takes the next character
        // literally, except that \s stands for a space.
        for (qsizetype i = 0; i < exec.size(); ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size()) {
                const QChar n = exec[++i];
                unescaped += n == 's' ? QChar(' ') : n;
            } else {
                unescaped += exec[i];
            }
        }
        QStringList args;
        QString cur;
        bool quoted = false, any = false;
        // The second pass splits on spaces outside double quotes, and inside quotes a backslash
        // keeps the next character. So four backslashes on disk become two after the first pass
        // and one here.
        for (qsizetype i = 0; i < unescaped.size(); ++i) {
            const QChar ch = unescaped[i];
            if (quoted) {
                if (ch == '\\')
                    cur += unescaped[++i];
                else if (ch == '"')
                    quoted = false;
                else
                    cur += ch;
            } else if (ch == '"') {
                // any marks an argument as started, so an empty pair of quotes still yields an
                // empty argument.
                quoted = any = true;
            } else if (ch == ' ') {
                if (any) args << cur;
                cur.clear();
                any = false;
            } else {
                cur += ch;
                any = true;
            }
        }
        if (any) args << cur;
        // %% stands for one percent sign, so "/tmp/100%/%f/uninstall" must come back with %f as
        // written rather than expanded.
        for (QString& a : args) a.replace("%%", "%");
        EXPECT_EQ(args, (QStringList{c.target, c.argument}));
    }
}

// ---------------------------------------------------------------- helpers

TEST(InstallHelpers, EntryPathsStayInTheirFolder) {
    struct Case {
        QString entry;
        QString expected;  // empty: refused
    } cases[] = {
        {"\\Vavev.exe", "/p/Vavev.exe"},
        {"\\Language\\russian.lng", "/p/Language/russian.lng"},
        {"/Help/cubes.html", "/p/Help/cubes.html"},
        {"\\..\\x", ""},
        {"\\Language\\..\\..\\x", ""},
        {"\\.\\x", ""},
        {"\\\\x", ""},
        {"x", ""},
        {"\\", ""},
        {"", ""},
        {"\\Help\\", ""},
    };
    // EntryPath accepts either separator after a leading one. It refuses a parent or
    // current-folder step, an empty segment, a missing leading separator, nothing after the
    // separator, or a trailing separator, and returns an empty string for each refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        EXPECT_EQ(EntryPath("/p", c.entry), c.expected);
    }
    // Groups of older installations may hold levels; new ones are one folder.
    EXPECT_EQ(GroupLevels("Games\\Puzzles/Brikolo"), (QStringList{"Games", "Puzzles", "Brikolo"}));
    struct GroupCase {
        QString group;
        bool valid;
    } groups[] = {{"Brikolo", true},
                  {"Игры и головоломки", true},
                  {" Games ", true},
                  {"", false},
                  {"   ", false},
                  {".", false},
                  {"..", false},
                  {"Games/Brikolo", false},
                  {"Games\\Brikolo", false},
                  {"Puz\nzles", false},
                  {"Puz\rzles", false},
                  {"Tab\there", false}};
    // Surrounding spaces are allowed. A name that is empty or only spaces, is . or .., holds a
    // separator, or holds a line break or tab is refused.
    for (const GroupCase& c : groups)
        EXPECT_EQ(IsGroupName(c.group), c.valid) << c.group.toStdString();
    EXPECT_EQ(GameEntryName("Brikolo"), "Brikolo.desktop");
    EXPECT_EQ(UninstallEntryName("Brikolo"), "Brikolo-uninstall.desktop");
    // ProgramIconRelative picks the listed .png named like the program and returns it with forward
    // slashes; only an entry that leaves the folder would match in the third call, so it gives an
    // empty string.
    EXPECT_EQ(ProgramIconRelative({"\\Help\\cubes.html", "\\cubes.png", "\\cubes"}, "cubes"),
              "cubes.png");
    EXPECT_EQ(ProgramIconRelative({"\\bin\\cubes.png"}, "bin\\cubes"), "bin/cubes.png");
    EXPECT_EQ(ProgramIconRelative({"\\other.png", "\\..\\cubes.png"}, "cubes"), "");
    // Parent and current steps and empty segments are dropped rather than refused, so
    // ..\..\x/./y// gives x and y.
    EXPECT_EQ(GroupLevels("..\\..\\x/./y//"), (QStringList{"x", "y"}));
    // An empty group means the applications folder itself, without its trailing slash.
    EXPECT_EQ(GroupFolder("/apps/", ""), "/apps");
    EXPECT_EQ(ExeFolderPart("Vavev"), "");
    // ExeFolderPart takes the folder part of a relative program name written with either
    // separator, and is empty when there is none.
    EXPECT_EQ(ExeFolderPart("bin\\game/cubes"), "bin/game");
    EXPECT_EQ(CommandLineArgument("/home/a/Kelvo"), "/home/a/Kelvo");
    // CommandLineArgument leaves a path without special characters bare. Otherwise it wraps the
    // path in double quotes and puts a backslash before $ and ".
    EXPECT_EQ(CommandLineArgument("/home/a b/$x\"y\""), "\"/home/a b/\\$x\\\"y\\\"\"");
    EXPECT_EQ(ErrorText("Error:", 13), "Error: 13");
    // ErrorText joins text and code with a colon and a space, without adding a second colon when
    // the text already ends in one.
    EXPECT_EQ(ErrorText("Ошибка", 2), "Ошибка: 2");
}

TEST(InstallHelpers, GaugeShowsThePartDone) {
    TGauge gauge(nullptr);
    gauge.SetMinValue(1);
    gauge.SetMaxValue(9);
    struct Case {
        int progress, percent;
    } cases[] = {{1, 0}, {2, 12}, {5, 50}, {9, 100}, {0, 0}, {12, 100}};
    // The cases fit (progress - min) * 100 / (max - min), truncated and clamped: 2 gives 100 / 8 =
    // 12.5, so 12; 0 below the minimum gives 0; 12 above the maximum gives 100.
    for (const Case& c : cases) {
        gauge.SetProgress(c.progress);
        EXPECT_EQ(gauge.PercentDone(), c.percent) << c.progress;
    }
    gauge.SetMaxValue(1);  // nothing to do
    gauge.SetProgress(1);
    // With max equal to min there is no range to divide by, and the gauge shows 100.
    EXPECT_EQ(gauge.PercentDone(), 100);
    // The filled part is navy, the rest white.
    gauge.resize(101, 18);
    gauge.SetMaxValue(9);
    gauge.SetProgress(5);
    const QImage shot = gauge.grab().toImage();
    // At 50 percent of a 101-wide gauge, x 10 lies in the filled navy part and x 90 in the white
    // rest.
    EXPECT_EQ(shot.pixelColor(10, 2), QColor(0, 0, 128));
    EXPECT_EQ(shot.pixelColor(90, 2), QColor(Qt::white));
}
