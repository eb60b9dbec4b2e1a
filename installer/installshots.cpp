// Installs a package into a throw-away folder that holds a file of the user's
// and saves pictures of the question about it, of the copy page and of the
// uninstaller's window in each of their states, the last one listing what it
// kept.
//   installshots <package> <language index> <output folder>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "installer/copypage.h"
#include "installer/uninstaller.h"
#include "installer/wizard.h"

using namespace brikolo::installer;
using namespace brikolo::setup;
using namespace brikolo::uninstall;

// Each picture is saved by timers and hooks that fire while the wizard, the copy page and the
// uninstaller run their own event loops; the exit code is 2 for wrong arguments, 1 when the
// package or the uninstaller does not start, else 0.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: installshots <package> <language index> <output folder>\n");
        return 2;
    }
    QTemporaryDir sandbox;
    // The home, data, Windows, registry and temp folders all point into the sandbox before the
    // application or the setup state is made, so nothing is written outside it.
    for (const char* sub : {"home", "data", "windows", "registry", "tmp"})
        QDir(sandbox.path()).mkpath(sub);
    qputenv("HOME", (sandbox.path() + "/home").toUtf8());
    qputenv("XDG_DATA_HOME", (sandbox.path() + "/data").toUtf8());
    qputenv("BRIKOLO_WINDOWS_DIR", (sandbox.path() + "/windows").toUtf8());
    qputenv("BRIKOLO_REGISTRY_DIR", (sandbox.path() + "/registry").toUtf8());
    qputenv("TMPDIR", (sandbox.path() + "/tmp").toUtf8());

    QApplication app(argc, argv);
    const QString package = QString::fromLocal8Bit(argv[1]);
    const int language = QString::fromLocal8Bit(argv[2]).toInt();
    const QDir out(QString::fromLocal8Bit(argv[3]));
    QDir().mkpath(out.path());
    // Ten passes of the event loop let a freshly shown window paint before grab() takes its
    // picture.
    auto settle = [] {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    };

    TSetupState state;
    QString product;
    TWizardServices services = DefaultWizardServices();
    // Only the question about a non-empty folder is expected here, since notes.txt sits in the
    // product folder; the answer is always yes, so the install goes on into it.
    services.Ask = [&](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
        box.show();
        settle();
        box.grab().save(out.filePath("5-folder-not-empty.png"));
        return true;
    };
    services.OpenCopyPage = [&](TSetupState& s) {
        product = s.InstallParent + s.ProductForeignName;
        TForm7* page = nullptr;
        bool midway = false;
        TCopyPageServices cs = DefaultCopyPageServices();
        cs.OpenFolder = [](const QString&) {};
        cs.Pumping = [&] {
            const int progress = page->Gauge1->Progress();
            // The picture is taken once, when progress has passed the folder count and reached
            // half the gauge: with 5 folders and a maximum of 40, that happens at progress 20.
            if (!midway && progress > page->ListBox1().size() &&
                progress * 2 >= page->Gauge1->MaxValue()) {
                midway = true;
                page->grab().save(out.filePath("7-copy-midway.png"));
            }
        };
        TForm7 form7(s, cs);
        page = &form7;
        // Every 20 ms the poll checks for the finished run; it saves the last picture and then
        // presses cancel to close the page, which lets Open() return.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &form7, [&] {
            if (s.DoneFlag && form7.isVisible()) {
                poll.stop();
                settle();
                form7.grab().save(out.filePath("7-copy-finished.png"));
                form7.butCancel->click();
            }
        });
        poll.start(20);
        return form7.Open();
    };
    TForm1 form(state, package, services);
    {
        // The user's own file where the product folder goes.
        QDir().mkpath(state.InstallParent + state.ProductForeignName);
        // The state's install parent is read only after TForm1 is built, and the user's file goes
        // where the product folder will be.
        QFile notes(state.InstallParent + state.ProductForeignName + "/notes.txt");
        if (notes.open(QIODevice::WriteOnly)) notes.write("the user's notes\n");
    }
    if (form.Status() != TStartupStatus::Ok) {
        std::fprintf(stderr, "installshots: the package did not start\n");
        return 1;
    }
    form.cbLanguage->setCurrentIndex(language);
    TWizardPages& p = form.Pages;
    // Each page is paired with the press that moves the wizard on from it, in the order the pages
    // appear.
    const std::vector<std::pair<QWidget*, std::function<void()>>> steps = {
        {&form, [&] { form.butOk->click(); }},
        {p.Form2, [&] { p.Form2->butNext->click(); }},
        {p.Form3, [&] { p.Form3->butNext->click(); }},
        {p.Form4, [&] { p.Form4->butYes->click(); }},
        {p.Form5, [&] { p.Form5->butNext->click(); }},
        {p.Form6, [&] { p.Form6->butNext->click(); }},
    };
    size_t next = 0;
    // The tick schedules itself again before acting, so it keeps polling; a step runs only once
    // its page is visible, and next moves on, so each page is pressed once.
    std::function<void()> tick = [&] {
        QTimer::singleShot(30, &form, tick);
        if (next < steps.size() && steps[next].first->isVisible()) steps[next++].second();
    };
    QEventLoop wizard;
    // The local loop runs until the wizard's main form closes.
    QObject::connect(&form, &TForm1::closed, &wizard, &QEventLoop::quit);
    form.show();
    QTimer::singleShot(0, &form, tick);
    wizard.exec();

    // What the game writes beside itself while it is played.
    QDir().mkpath(product + "/Save");
    // These files were not installed, so the uninstaller has something of the user's to keep and
    // list.
    for (const QString& name : {QStringLiteral("scores.dat"), QStringLiteral("Save/game.sav")}) {
        QFile data(product + "/" + name);
        if (data.open(QIODevice::WriteOnly)) data.write("data");
    }

    // The uninstaller, started from the installed copy.
    const QString own = sandbox.path() + "/windows/";
    TFormUninstall un(product + "/uninstall", own);
    if (un.Status() != TUninstallStart::Ok) {
        std::fprintf(stderr, "installshots: %s\n", qPrintable(un.StartupError()));
        return 1;
    }
    un.show();
    settle();
    un.grab().save(out.filePath("8-uninstall-ready.png"));
    bool midway = false;
    // Like the copy page, the removing picture is taken once, at half the gauge.
    un.Pumping = [&] {
        if (!midway && un.Gauge1->Progress() * 2 >= un.Gauge1->MaxValue()) {
            midway = true;
            un.grab().save(out.filePath("8-uninstall-removing.png"));
        }
    };
    // The removal runs within this call, so the finished picture follows it directly.
    un.butOkClick();
    settle();
    un.grab().save(out.filePath("8-uninstall-finished.png"));
    un.butCancel->click();
    return 0;
}
