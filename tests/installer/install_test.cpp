// Installing a real package through the wizard and the copy page, and
// removing it again with the launcher and the uninstaller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <memory>
#include <set>

#include <sys/inotify.h>
#include <unistd.h>

#include "installer/archive.h"
#include "installer/copypage.h"
#include "installer/wizard.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/shortcut.h"
#include "tests/installer/fixture.h"
#include "tests/installer/packagesuite.h"

using namespace brikolo::installer;
using namespace brikolo::setup;

namespace {

// The uninstall entry under the local machine root. Tests read its values and check whether it
// exists.
const QString kKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brikolo");

QString Reg(const char* name) {
    return platform::TRegistry::ReadString(platform::LocalMachine, kKey, QString::fromUtf8(name));
}

// Key=value lines of a desktop entry's main group, unescaped.
QMap<QString, QString> DesktopKeys(const QString& path) {
    // Every key=value line of the file lands in this one map, and a later duplicate replaces an
    // earlier one. Group headers have no '=' and are skipped.
    QMap<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(ReadAll(path)).split(QChar('\n'))) {
        const qsizetype eq = line.indexOf(QChar('='));
        // eq <= 0 also skips a line that starts with '=', which has no key.
        if (eq <= 0) continue;
        QString value;
        const QString raw = line.mid(eq + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == QChar('\\') && i + 1 < raw.size()) {
                const QChar n = raw[++i];
                value += n == QChar('s')   ? QChar(' ')
                         : n == QChar('n') ? QChar('\n')
                         : n == QChar('t') ? QChar('\t')
                                           : n;
            } else {
                value += raw[i];
            }
        }
        keys[line.left(eq)] = value;
    }
    return keys;
}

// The arguments of an Exec value, unquoted by the Desktop Entry rules.
QStringList ExecArguments(const QString& exec) {
    QStringList args;
    QString current;
    // `any` marks that the current argument has started. An empty quoted "" therefore still yields
    // an argument, while runs of spaces yield none.
    bool inQuotes = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            // Inside quotes a backslash takes the next character literally, so \" gives a quote.
            // Outside quotes a backslash is an ordinary character.
            if (c == QChar('\\') && i + 1 < exec.size())
                current += exec[++i];
            else if (c == QChar('"'))
                inQuotes = false;
            else
                current += c;
        } else if (c == QChar('"')) {
            inQuotes = any = true;
        } else if (c == QChar(' ')) {
            if (any) args << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) args << current;
    // %% is the Exec key's escaped percent sign. For example, "/w/Kelvo" /p/uninstall gives the
    // two arguments /w/Kelvo and /p/uninstall.
    for (QString& a : args) a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return args;
}

// desktop-file-validate's errors: empty when the entry is valid.
QString Validate(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("desktop-file-validate"), {path});
    if (!p.waitForFinished(30000)) return QStringLiteral("desktop-file-validate did not finish");
    const QString out =
        QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    // Warnings alone pass. An "error:" in either stream, or a nonzero exit, fails and returns the
    // tool's text.
    if (p.exitCode() != 0 || out.contains(QStringLiteral("error:")))
        return QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(out);
    return QString();
}

// Polls `done` every 2 ms without running the event loop. It returns true as soon as `done` holds,
// and false once `ms` milliseconds pass without it.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QThread::msleep(2);
    }
    return true;
}

// One wizard step. `page` must be visible before the step runs, and nullptr means the copy page
// held in page7. `ready` can hold the step back further, and `act` presses the buttons.
struct Step {
    QWidget* page;
    std::function<bool()> ready;
    std::function<void()> act;
};

class InstallTest : public ProgramsPackageSuite {
  protected:
    void SetUp() override {
        // Each test gets a fresh environment, so every install writes into empty home, Windows and
        // registry folders.
        env = std::make_unique<TestEnvironment>();
        copyServices.OpenFolder = [this](const QString& f) { opened << f; };
        copyServices.AskBreak = [this](const QString& title, const QString& text) {
            questions << title + " | " + text;
            // The break question is recorded and answered with answerYes, which a test sets before
            // it installs.
            return answerYes;
        };
        copyServices.ShowMessage = [this](const QString& text) { messages << text; };
        copyServices.ShowError = [this](const QString& text) { errors << text; };
        // Each pump of the copy page calls onPump, so a test can inspect or act on the page in the
        // middle of copying.
        copyServices.Pumping = [this] {
            if (onPump && page7) onPump(*page7);
        };
        services = DefaultWizardServices();
        // Every wizard question is recorded and answered yes.
        services.Ask = [this](const QString& title, const QString& text) {
            asked << title + " | " + text;
            return true;
        };
        // The copy page lives only in this frame. Its final caption, button, failed list and gauge
        // are read after Open returns, while the page still exists, and page7 is then cleared so
        // no tick touches the page afterwards.
        services.OpenCopyPage = [this](TSetupState& s) {
            TForm7 page(s, copyServices);
            page7 = &page;
            const int result = page.Open();
            finishedText = page.labCopyFiles->Caption();
            caption = page.windowTitle();
            finishedButton = page.butCancel->text();
            for (int i = 0; i < page.lbFailed->count(); ++i)
                failedList << page.lbFailed->item(i)->text();
            failedListShown = page.lbFailed->isVisibleTo(&page);
            gaugeMax = page.Gauge1->MaxValue();
            gaugeProgress = page.Gauge1->Progress();
            page7 = nullptr;
            return result;
        };
    }

    // The form is destroyed first, so setup ends while the variables still point into the test
    // folders.
    void TearDown() override {
        form.reset();
        env.reset();
    }

    // Product is the folder the tests expect under the test home. Group is the program group
    // folder in the data home's applications folder.
    QString Product() const { return env->Home() + "/Games/Brikolo"; }
    QString Group() const { return env->Programs() + "/Brikolo"; }

    // Walks the wizard to the copy page; `atCopyPage` acts there once the
    // page is ready for it. True when the program ended.
    bool Install(const std::function<bool()>& ready, const std::function<void()>& atCopyPage) {
        // Uses the shared standard package, or one that a test built into packageOverride.
        form = std::make_unique<TForm1>(
            state, packageOverride.isEmpty() ? built->Path : packageOverride, services);
        EXPECT_EQ(form->Status(), TStartupStatus::Ok) << form->StartupError().toStdString();
        TWizardPages& p = form->Pages;
        // The pages in order: the language form (choose index `language`, then Ok), then Form2 to
        // Form6, with the user's name and company entered on Form3.
        std::vector<Step> steps = {
            {form.get(), nullptr,
             [&] {
                 form->cbLanguage->setCurrentIndex(language);
                 form->butOk->click();
             }},
            {p.Form2, nullptr, [&] { p.Form2->butNext->click(); }},
            {p.Form3, nullptr,
             [&] {
                 p.Form3->edUserName->setText("Ада Лавлейс");
                 p.Form3->edUserCompany->setText("Analytical Engines");
                 p.Form3->butNext->click();
             }},
            {p.Form4, nullptr, [&] { p.Form4->butYes->click(); }},
            {p.Form5, nullptr, [&] { p.Form5->butNext->click(); }},
            {p.Form6, nullptr, [&] { p.Form6->butNext->click(); }},
        };
        // The copy page step is added only when the caller acts there. Without it the run must end
        // by itself, as it does after a break.
        if (atCopyPage) steps.push_back({nullptr, ready, atCopyPage});
        bool closed = false;
        QEventLoop loop;
        // Setting `closed` and quitting the loop is the only normal way out of Install.
        QObject::connect(form.get(), &TForm1::closed, &loop, [&] {
            closed = true;
            loop.quit();
        });
        size_t next = 0;
        QElapsedTimer clock;
        clock.start();
        // guard owns every timer, so a tick still queued when Install returns is dropped along
        // with guard and never touches these locals.
        QObject guard;
        std::function<void()> tick = [&] {
            if (closed) return;
            // After 60 s every visible page is cancelled and the form is closed, so a stuck wizard
            // ends the loop and fails the test instead of hanging.
            if (clock.elapsed() > 60000) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* page = dynamic_cast<TPage*>(w); page && page->isVisible())
                        page->CloseWith(ResultCancel);
                form->close();
                return;
            }
            // The next tick is queued before the step acts. Ticking therefore goes on while act
            // runs, and after the last step, which keeps the deadline in force.
            QTimer::singleShot(5, &guard, tick);
            if (next >= steps.size()) return;
            const Step& s = steps[next];
            const bool showing = s.page ? s.page->isVisible() : (page7 && page7->isVisible());
            if (showing && (!s.ready || s.ready())) {
                // next moves on before act runs. A tick reached while act is still running
                // therefore looks at the following step instead of repeating this one.
                auto act = s.act;
                ++next;
                act();
            }
        };
        form->show();
        QTimer::singleShot(0, &guard, tick);
        loop.exec();
        // Returns true only when the program ended and every step acted. A timeout leaves next
        // short of the step count.
        return closed && next == steps.size();
    }

    bool InstallToTheEnd() {
        // Waits until the run is done, then presses the copy page's last button, which by then
        // reads "Ok".
        return Install([this] { return state.DoneFlag; }, [this] { page7->butCancel->click(); });
    }

    std::unique_ptr<TestEnvironment> env;
    TSetupState state;
    TWizardServices services;
    TCopyPageServices copyServices;
    std::unique_ptr<TForm1> form;
    // Set only while the copy page opened by OpenCopyPage exists.
    TForm7* page7 = nullptr;
    std::function<void(TForm7&)> onPump;
    bool answerYes = true;
    QStringList opened, questions, messages, errors, asked;
    QString finishedText, finishedButton, caption;
    QStringList failedList;
    bool failedListShown = false;
    // Index 2 of the language box gives English texts and english.ini, and index 0 gives Russian
    // texts and russian.ini.
    int language = 2;
    QString packageOverride;
    int gaugeMax = 0, gaugeProgress = 0;
};

// Names sorted, with hidden and system entries included and "." and ".." left out, so equality
// checks see everything in the folder.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST_F(InstallTest, InstallsEverythingAndTheUninstallerRemovesItAgain) {
    ASSERT_TRUE(InstallToTheEnd());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(finishedText.split('\r').join(' '),
              "Installing the program Brikolo successfully completed.");
    EXPECT_EQ(finishedButton, "Ok");
    EXPECT_EQ(gaugeMax, 6);  // 2 folders and 4 files
    EXPECT_EQ(gaugeProgress, 6);
    EXPECT_TRUE(state.StopFlag);
    EXPECT_TRUE(state.DoneFlag);

    // The package's files, byte for byte; the program may run.
    const QString product = Product();
    for (const auto& [entry, content] : StandardPackage().files) {
        SCOPED_TRACE(entry.toStdString());
        // Entries use backslashes, so \Help\cubes.html becomes product + "/Help/cubes.html".
        const QString path = product + QString(entry).replace('\\', '/');
        EXPECT_EQ(ReadAll(path), content);
    }
    EXPECT_TRUE(QFileInfo(product + "/cubes").isExecutable());
    EXPECT_FALSE(QFileInfo(product + "/Help/cubes.html").isExecutable());
    // Besides the package's two folders and program, the install adds uninstall and uninstall.png.
    EXPECT_EQ(Entries(product),
              (QStringList{"Help", "Language", "cubes", "uninstall", "uninstall.png"}));

    // The group folder, opened for the user, with its two shortcuts.
    EXPECT_EQ(opened, QStringList{Group()});
    EXPECT_EQ(Entries(Group()), (QStringList{"Brikolo-uninstall.desktop", "Brikolo.desktop"}));
    const QString windows = env->Windows();
    for (const char* name : {"Brikolo.desktop", "Brikolo-uninstall.desktop"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Validate(Group() + "/" + name), QString());
    }
    auto game = DesktopKeys(Group() + "/Brikolo.desktop");
    EXPECT_EQ(game["Name"], "Brikolo");
    EXPECT_EQ(ExecArguments(game["Exec"]), QStringList{product + "/cubes"});
    EXPECT_EQ(game["Path"], product + "/");
    // The package carries no picture of the program: the installer's own.
    EXPECT_EQ(game["Icon"], product + "/uninstall.png");
    EXPECT_EQ(game["X-Brikolo-Product"], "Brikolo");
    EXPECT_EQ(game["Comment"], "Run");
    EXPECT_EQ(game["Categories"], "Game;LogicGame;");
    auto remover = DesktopKeys(Group() + "/Brikolo-uninstall.desktop");
    EXPECT_EQ(remover["Name"], "Uninstall Brikolo");
    EXPECT_EQ(remover["Categories"], "Game;LogicGame;");
    // The uninstall shortcut runs the launcher in the Windows folder, with the uninstaller's path
    // as its one argument.
    const QStringList uninstallCommand = ExecArguments(remover["Exec"]);
    ASSERT_EQ(uninstallCommand, (QStringList{windows + "/Kelvo", product + "/uninstall"}));
    EXPECT_EQ(remover["Path"], windows);
    EXPECT_EQ(remover["Icon"], product + "/uninstall.png");
    EXPECT_FALSE(QImage(remover["Icon"]).isNull());
    EXPECT_EQ(remover["Comment"], "Uninstall");

    // The uninstaller: the program with the installation's data behind it.
    const QByteArray program = ReadAll(UNINSTALL_PROGRAM);
    // The installed uninstaller is the program followed by records, so its first program.size()
    // bytes are the program unchanged.
    const QByteArray installed = ReadAll(product + "/uninstall");
    ASSERT_GT(installed.size(), program.size());
    EXPECT_EQ(installed.left(program.size()), program);
    EXPECT_TRUE(QFileInfo(product + "/uninstall").isExecutable());
    {
        QTemporaryDir out;
        QFile file(product + "/uninstall");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Reading from the end gives the language file, the options, the file list and the folder
        // list. After that pos is the program size minus 4, so nothing else follows the program.
        qint32 pos = static_cast<qint32>(file.size() - 4);
        ExtractRecord(file, pos, out.filePath("language.ini"));
        ExtractRecord(file, pos, out.filePath("options.ini"));
        ExtractRecord(file, pos, out.filePath("listfiles.dat"));
        ExtractRecord(file, pos, out.filePath("listdirs.dat"));
        EXPECT_EQ(pos, program.size() - 4);
        EXPECT_EQ(ReadAll(out.filePath("language.ini")), ReadAll(LANGUAGE_DIR "/english.ini"));
        const platform::TIniFile options(out.filePath("options.ini"));
        EXPECT_EQ(options.Value("Options", "ProductForeignName"), "Brikolo");
        // The options kept for the uninstaller name the install folder with a trailing slash.
        EXPECT_EQ(options.Value("Options", "InitDir"), env->Home() + "/Games/");
        EXPECT_EQ(options.Value("Options", "ProgGroup"), "Brikolo");
        EXPECT_EQ(options.Value("Options", "ExeName"), "cubes");
        EXPECT_EQ(LoadLines(out.filePath("listfiles.dat")),
                  (QStringList{"\\Language\\russian.lng", "\\Language\\english.lng",
                               "\\Help\\cubes.html", "\\cubes"}));
        EXPECT_EQ(LoadLines(out.filePath("listdirs.dat")), (QStringList{"\\Language", "\\Help"}));
    }

    // The launcher, the user data record and the uninstall entry.
    EXPECT_EQ(ReadAll(windows + "/Kelvo"), ReadAll(KELVO_PROGRAM));
    EXPECT_TRUE(QFileInfo(windows + "/Kelvo").isExecutable());
    EXPECT_EQ(platform::ReadProfileString(windows + "/cubes.ini", "Registration", "UserName"),
              "Ада Лавлейс");
    EXPECT_EQ(platform::ReadProfileString(windows + "/cubes.ini", "Registration", "UserCompany"),
              "Analytical Engines");
    EXPECT_EQ(Reg("DisplayName"), "Brikolo");
    EXPECT_EQ(Reg("UninstallString"), windows + "/Kelvo " + product + "/uninstall");
    EXPECT_EQ(Reg("Version"), "1.23 compiling (004D)");
    EXPECT_EQ(Reg("Path"), env->Home() + "/Games/");

    // Nothing is left in the temporary folder once setup has ended.
    form.reset();
    EXPECT_TRUE(Entries(env->Temp()).isEmpty()) << Entries(env->Temp()).join(' ').toStdString();

    // The user's own files in the product folder stay, and it with them.
    WriteAll(product + "/scores.dat", "results");
    WriteAll(product + "/Save/game.sav", "saved game");
    WriteAll(Group() + "/../other.desktop", "not ours");

    // The shortcut's command: the launcher with the uninstaller's path, in the
    // Windows folder; the uninstaller presses its buttons itself.
    const QString dialogLog = env->Path("dialogs.log");
    QProcess kelvo;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    // These variables reach the launcher and whatever it starts. The dialog log must never appear,
    // and ASan writes any report into env's folder.
    pe.insert("BRIKOLO_AUTOPRESS", "Uninstall,Ok");
    pe.insert("BRIKOLO_DIALOG_LOG", dialogLog);
    pe.insert("QT_QPA_PLATFORM", "offscreen");
    pe.insert("ASAN_OPTIONS", pe.value("ASAN_OPTIONS") + ":log_path=" + env->Path("asan"));
    kelvo.setProcessEnvironment(pe);
    // The working directory is the shortcut's Path, the Windows folder.
    kelvo.setWorkingDirectory(remover["Path"]);
    // The copy may unpack and remove its work files before this process runs
    // again on a busy machine: the kernel keeps the record of their creation.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // IN_MOVED_TO also catches files that are renamed into the folder.
    ASSERT_GE(
        inotify_add_watch(watch, QFile::encodeName(windows).constData(), IN_CREATE | IN_MOVED_TO),
        0);
    kelvo.start(uninstallCommand[0], uninstallCommand.mid(1));
    ASSERT_TRUE(kelvo.waitForFinished(60000));
    EXPECT_EQ(kelvo.exitCode(), 0) << kelvo.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(dialogLog)) << ReadAll(dialogLog).toStdString();
    // Removal may end after the launcher exits, so the folders are polled for up to a minute until
    // only the user's files remain and both work files are gone.
    EXPECT_TRUE(WaitFor(
        [&] {
            return Entries(product) == QStringList{"Save", "scores.dat"} &&
                   !QFile::exists(windows + "/language.ini") &&
                   !QFile::exists(windows + "/options.ini");
        },
        60000))
        << ReadAll(dialogLog).toStdString() << Entries(env->Path("")).join(' ').toStdString();
    // Each asan* file is a sanitizer report from a child process, and each one fails the test with
    // its text.
    for (const QString& f : QDir(env->Path("")).entryList({"asan*"}))
        ADD_FAILURE() << ReadAll(env->Path(f)).toStdString();
    EXPECT_FALSE(QFile::exists(dialogLog)) << ReadAll(dialogLog).toStdString();

    // The copy ran in the launcher's folder and unpacked its work files there.
    std::set<std::string> created;
    alignas(inotify_event) char events[16384];
    // The descriptor is non-blocking, so read returns -1 once the queue is empty and the loop
    // ends. Each event is a fixed header followed by `len` name bytes, and `at` steps over both.
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            // An event with len 0 names no file.
            if (e->len > 0) created.insert(e->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    close(watch);
    std::string names;
    for (const std::string& c : created) names += c + ' ';
    // Both work files were created in the Windows folder at some point, even though they are gone
    // now.
    EXPECT_TRUE(created.count("language.ini") && created.count("options.ini"))
        << "created: " << names;
    EXPECT_EQ(ReadAll(product + "/Save/game.sav"), "saved game");
    EXPECT_EQ(ReadAll(product + "/scores.dat"), "results");
    EXPECT_TRUE(QDir(env->Home() + "/Games").exists());  // not the installer's to remove
    EXPECT_FALSE(QFileInfo::exists(Group()));
    EXPECT_TRUE(QFile::exists(env->Programs() + "/other.desktop"));
    EXPECT_FALSE(platform::TRegistry::KeyExists(platform::LocalMachine, kKey));
    // The launcher goes with the last installation it served; the copy "un"
    // is gone too.
    EXPECT_EQ(Entries(windows), QStringList{"cubes.ini"});
}

TEST_F(InstallTest, CancelQuestionDuringCopying) {
    struct Case {
        const char* name;
        bool yes;
    } cases[] = {{"yes removes what was installed", true},
                 {"no lets the installation finish", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new state and ends with a new environment, so the second case
        // installs into empty folders.
        state = TSetupState();
        questions.clear();
        answerYes = c.yes;
        bool pressed = false;
        QStringList presentWhenPressed;
        onPump = [&](TForm7& page) {
            // Two files are in place when the press arrives.
            if (!pressed && page.labCopyFiles->Caption() == "Copying file:" &&
                page.Gauge1->Progress() == 2 + 2) {
                pressed = true;
                presentWhenPressed = Entries(Product());
                page.butCancel->click();
            }
        };
        // With yes the run ends by itself after the break, so no copy page step is added. With no,
        // the run finishes and is closed as usual.
        if (c.yes)
            ASSERT_TRUE(Install(nullptr, nullptr));
        else
            ASSERT_TRUE(InstallToTheEnd());
        onPump = nullptr;
        EXPECT_TRUE(pressed);
        EXPECT_EQ(questions, QStringList{"Setup is interrupted | Break installation?"});
        // At the press both folders and cubes exist, and the language files are not yet copied.
        EXPECT_EQ(presentWhenPressed, (QStringList{"Help", "Language", "cubes"}));
        if (c.yes) {
            // All the run made goes, the folder it made for the product
            // folder too.
            EXPECT_FALSE(QFileInfo::exists(Product()));
            EXPECT_FALSE(QFileInfo::exists(env->Home() + "/Games"));
            EXPECT_FALSE(QFileInfo::exists(Group()));
            EXPECT_FALSE(QFileInfo::exists(env->Windows() + "/Kelvo"));
            EXPECT_FALSE(QFileInfo::exists(env->Windows() + "/cubes.ini"));
            EXPECT_FALSE(platform::TRegistry::KeyExists(platform::LocalMachine, kKey));
            EXPECT_TRUE(state.StopFlag);
            EXPECT_FALSE(state.DoneFlag);
            EXPECT_TRUE(finishedButton == "Cancel");
        } else {
            EXPECT_TRUE(state.DoneFlag);
            EXPECT_EQ(Reg("DisplayName"), "Brikolo");
            EXPECT_EQ(ReadAll(Product() + "/Language/russian.lng"),
                      StandardPackage().files[0].second);
        }
        form.reset();
        env.reset();
        env = std::make_unique<TestEnvironment>();
    }
}

TEST_F(InstallTest, FileThatCannotBeWrittenIsReportedAndTheRunTakenBack) {
    // A folder where the help file belongs: the file cannot take its place.
    ASSERT_TRUE(QDir().mkpath(Product() + "/Help/cubes.html/inside"));
    QString work;
    QStringList workFiles;
    ASSERT_TRUE(Install([this] { return state.DoneFlag; },
                        [&] {
                            work = state.WorkFolder;
                            workFiles = Entries(work);
                            page7->butCancel->click();
                        }));
    // The message carries the errno number for a folder in the way, then the entry.
    const QString line = QStringLiteral("Error: %1 \\Help\\cubes.html").arg(EISDIR);
    EXPECT_EQ(messages, QStringList{line});
    EXPECT_TRUE(workFiles.contains("cubes.html"));  // the work copy stays
    // The files after it were copied, then taken back with everything else
    // the run wrote: the product folder is as it was.
    EXPECT_EQ(Entries(Product()), QStringList{"Help"});
    EXPECT_EQ(Entries(Product() + "/Help/cubes.html"), QStringList{"inside"});
    EXPECT_FALSE(QFileInfo::exists(Group()));
    // The last page says so and lists it; no uninstall entry offers to remove
    // an installation that is not whole.
    EXPECT_EQ(finishedText.split('\r').join(' '),
              "Installing the program Brikolo did not complete. Not installed:");
    EXPECT_EQ(failedList, QStringList{line});
    EXPECT_TRUE(failedListShown);
    EXPECT_EQ(finishedButton, "Ok");
    EXPECT_EQ(state.Outcome, TSetupOutcome::Incomplete);
    EXPECT_FALSE(platform::TRegistry::KeyExists(platform::LocalMachine, kKey));
}

TEST_F(InstallTest, ReinstallingKeepsAnExistingLauncherAndReplacesTheFiles) {
    WriteAll(env->Windows() + "/Kelvo", "an older launcher");
    // The old game is longer than the new one, so the check below shows it was replaced whole
    // rather than overwritten in place.
    WriteAll(Product() + "/cubes",
             "an older game that is much longer than the new one would ever be");
    // An existing entry with an older version, whose Version the run must overwrite.
    ASSERT_TRUE(platform::TRegistry::WriteString(platform::LocalMachine, kKey, "Version", "0.9"));
    QString work;
    ASSERT_TRUE(Install([this] { return state.DoneFlag; },
                        [&] {
                            work = state.WorkFolder;
                            page7->butCancel->click();
                        }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(ReadAll(env->Windows() + "/Kelvo"), "an older launcher");
    // WorkFolder ends with a separator, so the name is appended directly.
    EXPECT_EQ(ReadAll(work + "Kelvo"), ReadAll(KELVO_PROGRAM));  // its work copy stays
    EXPECT_EQ(ReadAll(Product() + "/cubes"), StandardPackage().files[3].second);
    EXPECT_EQ(Reg("Version"), "1.23 compiling (004D)");
    // The folder held a file already: the folder page asked first.
    EXPECT_EQ(asked.size(), 1);
    // What the run replaced was kept aside only until it ended.
    EXPECT_EQ(Entries(Product()),
              (QStringList{"Help", "Language", "cubes", "uninstall", "uninstall.png"}));
}

TEST_F(InstallTest, AGroupThatIsNotOneFolderWritesNothing) {
    // The group page refuses such a name; the run refuses it too, whoever
    // set it.
    services.OpenCopyPage = [this, inner = services.OpenCopyPage](TSetupState& s) {
        s.ProgramGroup = "Games\\Puzzles/Brikolo";
        return inner(s);
    };
    // Waits for the error instead of the end of the run, then closes the page.
    ASSERT_TRUE(Install([this] { return !errors.isEmpty(); }, [&] { page7->butCancel->click(); }));
    EXPECT_EQ(errors, QStringList{"The name of the program group must not be empty, \".\" or "
                                  "\"..\", and must not hold \"/\", \"\\\" or a line break."});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Product()));
    EXPECT_FALSE(QFileInfo::exists(env->Programs()));
    EXPECT_EQ(state.Outcome, TSetupOutcome::Failed);
}

TEST_F(InstallTest, NativeLanguageNamesTheProductNativelyButCompletesWithTheForeignName) {
    language = 0;
    ASSERT_TRUE(InstallToTheEnd());
    // The caption uses the native name from the options, while the final text uses the foreign
    // name.
    EXPECT_EQ(caption, "Установка программы: Кубики");
    EXPECT_EQ(finishedText.split('\r').join(' '), "Установка программы Brikolo успешно завершена.");
    EXPECT_EQ(finishedButton, "Ok");
    QFile file(Product() + "/uninstall");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    qint32 pos = static_cast<qint32>(file.size() - 4);
    QTemporaryDir out;
    // The uninstaller's newest record is the chosen language file.
    ExtractRecord(file, pos, out.filePath("language.ini"));
    EXPECT_EQ(ReadAll(out.filePath("language.ini")), ReadAll(LANGUAGE_DIR "/russian.ini"));
}

TEST_F(InstallTest, RegistryFailureIsReportedAndCancelEndsTheProgram) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        state = TSetupState();
        errors.clear();
        questions.clear();
        answerYes = yes;
        // A plain file takes the place of the registry folder's parent, so the registry cannot
        // make its folder.
        WriteAll(env->Path("not-a-folder"), "a file");
        // Overrides the value TestEnvironment set. The new environment made at the end of each
        // case sets it again.
        qputenv(platform::RegistryDirVariable, env->Path("not-a-folder/registry").toUtf8());
        bool visibleWithCancel = false;
        ASSERT_TRUE(Install([this] { return !errors.isEmpty(); },
                            [&] {
                                // When the error arrives, the copy page must still be showing with
                                // its button reading Cancel.
                                visibleWithCancel =
                                    page7->isVisible() && page7->butCancel->text() == "Cancel";
                                page7->butCancel->click();
                            }));
        EXPECT_EQ(errors.size(), 1);
        EXPECT_TRUE(visibleWithCancel);
        EXPECT_EQ(questions.size(), 1);
        EXPECT_FALSE(state.DoneFlag);
        // The run is taken back as soon as the entry fails, whatever the
        // answer to the question that follows.
        EXPECT_FALSE(QFileInfo::exists(Product()));
        EXPECT_FALSE(QFileInfo::exists(Group()));
        EXPECT_FALSE(QFileInfo::exists(env->Windows() + "/Kelvo"));
        form.reset();
        env.reset();
        env = std::make_unique<TestEnvironment>();
    }
}

TEST_F(InstallTest, InstalledUninstallerRunsFromItsOwnFolder) {
    ASSERT_TRUE(InstallToTheEnd());
    QProcess un;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("BRIKOLO_AUTOPRESS", "Uninstall,Ok");
    pe.insert("QT_QPA_PLATFORM", "offscreen");
    un.setProcessEnvironment(pe);
    // Runs the uninstaller directly from the product folder, with the home folder as working
    // directory. It must remove the install but leave Games in place.
    un.setWorkingDirectory(env->Home());
    un.start(Product() + "/uninstall", {});
    ASSERT_TRUE(un.waitForFinished(60000));
    EXPECT_EQ(un.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(un.exitCode(), 0) << un.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Product()));
    EXPECT_FALSE(QFileInfo::exists(Group()));
    EXPECT_FALSE(platform::TRegistry::KeyExists(platform::LocalMachine, kKey));
    EXPECT_TRUE(Entries(env->Home()).contains("Games"));
}

TEST(BuiltPackage, CarriesTheUninstallerAndTheLauncher) {
    QFile archive(BUILT_PACKAGE);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    QTemporaryDir out;
    const QString dir = out.path() + "/";
    // Reading from the end gives the options, the language list with its files, the folder and
    // file lists, the count, the files from last to first, then the uninstaller and the launcher.
    qint32 pos = static_cast<qint32>(archive.size() - 4);
    ExtractRecord(archive, pos, dir + "options.ini");
    ExtractList(archive, pos, "listlang.dat", dir);
    ExtractRecord(archive, pos, dir + "listdirs.dat");
    ExtractRecord(archive, pos, dir + "listfiles.dat");
    SkipCount(pos);
    const QStringList files = LoadLines(dir + "listfiles.dat");
    ASSERT_FALSE(files.isEmpty());
    // The game plays its sounds through the module beside it.
    EXPECT_TRUE(files.contains(QStringLiteral("\\brikolo-sound.so")));
    // Every file record goes to the same path, each one overwriting the last, because only
    // stepping over them matters here.
    for (qsizetype i = files.size() - 1; i >= 0; --i) ExtractRecord(archive, pos, dir + "file");
    ExtractRecord(archive, pos, dir + "uninstall");
    ExtractRecord(archive, pos, dir + "Kelvo");
    // After the last record pos is 4 before the image size, so the package holds nothing else.
    EXPECT_EQ(pos, ExecutableImageSize(archive) - 4);
    EXPECT_EQ(ReadAll(dir + "uninstall"), ReadAll(UNINSTALL_PROGRAM));
    EXPECT_EQ(ReadAll(dir + "Kelvo"), ReadAll(KELVO_PROGRAM));
}

TEST(ProductName, MustBeOnePlainName) {
    for (const QString& name :
         {QStringLiteral("../Brikolo"), QStringLiteral("Games/Brikolo"), QStringLiteral("..")}) {
        SCOPED_TRACE(name.toStdString());
        TestEnvironment env;
        PackageContents contents = StandardPackage();
        // Each bad foreign name goes into an otherwise standard package. Packing must succeed, so
        // the refusal has to come from the wizard at start-up.
        contents.options = StandardOptions(name);
        QString log;
        const QString package = BuildPackage(env.Path("pkg"), contents, &log);
        ASSERT_FALSE(package.isEmpty()) << log.toStdString();
        TSetupState state;
        TForm1 form(state, package, DefaultWizardServices());
        EXPECT_EQ(form.Status(), TStartupStatus::NoProductName);
    }
}

TEST_F(InstallTest, FoldersFirstThenFilesFromTheLastEntry) {
    QStringList seen;
    // One line per pump: the action label followed by the current path.
    onPump = [&](TForm7& page) {
        seen << page.labCopyFiles->Caption() + " " + page.labFile->Caption();
    };
    ASSERT_TRUE(InstallToTheEnd());
    const QString p = Product();
    // A first "Creating folder" pump with no path yet, then the folders in list order, the files
    // from the last list entry to the first, and finally the icons.
    EXPECT_EQ(seen,
              (QStringList{"Creating folder: ", "Creating folder: " + p + "/Language",
                           "Creating folder: " + p + "/Help", "Copying file: " + p + "/cubes",
                           "Copying file: " + p + "/Help/cubes.html",
                           "Copying file: " + p + "/Language/english.lng",
                           "Copying file: " + p + "/Language/russian.lng", "Create icons. "}));
}

TEST_F(InstallTest, ProductFolderIsMadeWithoutAFolderList) {
    PackageContents contents;
    contents.options = StandardOptions();
    // No folders are listed, only one file.
    contents.files = {{"\\cubes", Payload(5000, 9)}};
    contents.uninstallerPath = UNINSTALL_PROGRAM;
    contents.launcherPath = KELVO_PROGRAM;
    QString log;
    packageOverride = BuildPackage(env->Path("pkg"), contents, &log);
    ASSERT_FALSE(packageOverride.isEmpty()) << log.toStdString();
    ASSERT_TRUE(InstallToTheEnd());
    // With no folders only the file counts, so the gauge reaches 1, and the product folder is
    // still made for it.
    EXPECT_EQ(gaugeMax, 1);
    EXPECT_EQ(ReadAll(Product() + "/cubes"), contents.files[0].second);
    EXPECT_EQ(Entries(Product()), (QStringList{"cubes", "uninstall", "uninstall.png"}));
}
