// Every window of the shipped installer package in each of its languages:
// the six wizard pages, the copy page while it installs and when it is done,
// and the uninstaller ready and finished with the files it kept. Every
// label, button and group title must fit its place in the window, and no
// Russian text may show while another language is chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <memory>

#include "installer/copypage.h"
#include "installer/uninstaller.h"
#include "installer/wizard.h"
#include "tests/installer/fixture.h"
#include "tests/support/layoutcheck.h"

using namespace brikolo::installer;
using namespace brikolo::setup;
using namespace brikolo::uninstall;
using brikolo::testing::Describe;
using brikolo::testing::TLayoutCheck;
using brikolo::testing::TLayoutProblem;

namespace {

// What one language showed: every window's texts and problems.
struct TLanguageRun {
    QString Language;
    // Filled by the check lambda in Run: one entry per window name, holding the widget-to-text map
    // that TLayoutCheck collected.
    QMap<QString, QMap<QString, QString>> Texts;  // window -> widget -> text
    QList<TLayoutProblem> Problems;
    // Names in the order the windows were checked; a complete run has 10 entries.
    QStringList WindowsSeen;
    QString LanguageFile;
    QStringList LanguageNames;  // the list names every language in its own words
};

// Runs five rounds of pending events, so queued show and layout events are handled before a window
// is measured.
void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class InstallerLayout : public ::testing::Test {
  protected:
    // Installs the shipped package in the language at `index` and checks each
    // window as it shows.
    TLanguageRun Run(int index) {
        TLanguageRun run;
        TestEnvironment env;
        TSetupState state;
        QString product;
        // Shared by the wizard pages, both copy page states and the uninstaller: it settles
        // events, measures the window, and records its texts, problems and name under the chosen
        // language.
        auto check = [&](QWidget* window, const QString& name) {
            Settle();
            TLayoutCheck c(name, run.Language);
            c.CheckWidgets(window);
            run.Texts[name] = c.Texts();
            run.Problems += c.Problems();
            run.WindowsSeen << name;
        };

        TWizardServices services = DefaultWizardServices();
        // Never opens a dialog; every folder request is answered with an empty path.
        services.BrowseForFolder = [](QWidget*, const QString&, const QString&) {
            return QString();
        };
        services.OpenCopyPage = [&](TSetupState& s) {
            // Remembered so that the uninstaller can later be opened from the installed folder.
            product = s.InstallParent + s.ProductForeignName;
            TForm7* page = nullptr;
            bool midway = false;
            TCopyPageServices cs = DefaultCopyPageServices();
            cs.OpenFolder = [](const QString&) {};
            cs.Pumping = [&] {
                // Checks the page only once, the first time the gauge passes the list's entry
                // count while a file name is showing; `midway` blocks any later match.
                if (!midway && page->Gauge1->Progress() > page->ListBox1().size() &&
                    !page->labFile->Caption().isEmpty()) {
                    midway = true;
                    check(page, QStringLiteral("copy page, installing"));
                }
            };
            TForm7 form7(s, cs);
            page = &form7;
            QTimer poll;
            // Every 20 ms this looks for DoneFlag on the visible page, then checks the finished
            // page and clicks Cancel to leave it.
            QObject::connect(&poll, &QTimer::timeout, &form7, [&] {
                if (s.DoneFlag && form7.isVisible()) {
                    poll.stop();
                    check(&form7, QStringLiteral("copy page, finished"));
                    form7.butCancel->click();
                }
            });
            poll.start(20);
            // The poll timer and Pumping do their work while Open runs, so `page` is already set
            // before either can read it.
            return form7.Open();
        };

        TForm1 form(state, QStringLiteral(BUILT_PACKAGE), services);
        EXPECT_EQ(form.Status(), TStartupStatus::Ok) << form.StartupError().toStdString();
        // On a failed start the run comes back with no windows, so the count check in the test
        // reports it.
        if (form.Status() != TStartupStatus::Ok) return run;
        // The language is chosen before the first check, so every window, the language page
        // included, shows in that language.
        form.cbLanguage->setCurrentIndex(index);
        run.Language = form.cbLanguage->currentText();
        // The work folder's copy goes with the wizard: its source is read instead.
        run.LanguageFile =
            QStringLiteral(LANGUAGE_DIR "/") + QFileInfo(state.LanguageFile).fileName();
        for (int i = 0; i < form.cbLanguage->count(); ++i)
            run.LanguageNames << form.cbLanguage->itemText(i);
        TWizardPages& p = form.Pages;
        // Each step is a page, its name, and the action that moves the wizard past it.
        const std::vector<std::tuple<QWidget*, QString, std::function<void()>>> steps = {
            {&form, QStringLiteral("language"), [&] { form.butOk->click(); }},
            {p.Form2, QStringLiteral("welcome"), [&] { p.Form2->butNext->click(); }},
            {p.Form3, QStringLiteral("user information"),
             [&] {
                 // A name and a company as long as people's are.
                 p.Form3->edUserName->setText(QStringLiteral("Alexandra Konstantinopolskaya"));
                 p.Form3->edUserCompany->setText(
                     QStringLiteral("Brikolo Games International Ltd."));
                 p.Form3->butNext->click();
             }},
            {p.Form4, QStringLiteral("confirmation"), [&] { p.Form4->butYes->click(); }},
            {p.Form5, QStringLiteral("target folder"), [&] { p.Form5->butNext->click(); }},
            {p.Form6, QStringLiteral("program group"), [&] { p.Form6->butNext->click(); }},
        };
        size_t next = 0;
        QObject guard;
        // Polls every 20 ms until all six steps are done.
        std::function<void()> tick = [&] {
            // Rescheduled before any early return, so polling goes on while the next page is
            // hidden; because `guard` is the context object, pending calls are dropped once Run
            // returns.
            QTimer::singleShot(20, &guard, tick);
            if (next >= steps.size()) return;
            auto& [page, name, act] = steps[next];
            if (!page->isVisible()) return;
            // Advanced before the action, so a page that is still visible on the next tick is not
            // checked a second time.
            ++next;
            check(page, name);
            act();
        };
        QEventLoop wizard;
        QObject::connect(&form, &TForm1::closed, &wizard, &QEventLoop::quit);
        QTimer stuck;
        stuck.setSingleShot(true);
        // Watchdog: after 60 s it reports how many pages passed, cancels every visible page and
        // closes the wizard, so `exec` cannot hang the test.
        QObject::connect(&stuck, &QTimer::timeout, &wizard, [&] {
            ADD_FAILURE() << "the wizard got stuck after " << next << " pages";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* page = dynamic_cast<TPage*>(w); page && page->isVisible())
                    page->CloseWith(ResultCancel);
            form.close();
        });
        stuck.start(60000);
        form.show();
        QTimer::singleShot(0, &guard, tick);
        wizard.exec();
        // Six steps must be done, showing that the wizard reached the program group page and went
        // past it.
        EXPECT_EQ(next, steps.size());

        // A slash is appended to the environment's Windows folder before it is passed on.
        TFormUninstall un(product + QStringLiteral("/uninstall"), env.Windows() + QLatin1Char('/'));
        EXPECT_EQ(un.Status(), TUninstallStart::Ok) << un.StartupError().toStdString();
        if (un.Status() != TUninstallStart::Ok) return run;
        un.show();
        check(&un, QStringLiteral("uninstaller, ready"));
        // What the game wrote beside itself stays, and the last page lists it.
        WriteAll(product + QStringLiteral("/scores.dat"), "results");
        // Written after the ready check and before OK, so the uninstall finds exactly these two
        // files and keeps them.
        WriteAll(product + QStringLiteral("/Save/a saved game with a long name.sav"), "a game");
        un.butOkClick();
        EXPECT_EQ(un.Kept().size(), 2);
        check(&un, QStringLiteral("uninstaller, finished, keeping files"));
        un.butCancel->click();
        return run;
    }
};

TEST_F(InstallerLayout, EveryWindowFitsItsTextsInEachLanguage) {
    QList<TLanguageRun> runs;
    // Three languages, each installed and uninstalled in its own environment.
    for (int index = 0; index < 3; ++index) runs << Run(index);
    ASSERT_EQ(runs.size(), 3);
    // Index 0 must be Russian; its texts are the reference for what the built-in text looks like.
    ASSERT_EQ(runs[0].Language, QStringLiteral("Русский"));
    const TLanguageRun& russian = runs[0];

    QStringList failures;
    for (TLanguageRun& run : runs) {
        // 10 windows: the language page, five wizard pages, two copy page states and two
        // uninstaller states.
        EXPECT_EQ(run.WindowsSeen.size(), 10)
            << run.Language.toStdString() << ": " << run.WindowsSeen.join(", ").toStdString();
        // For each window, another language's texts are compared with Russian's; strings from that
        // language's own file or from the language list are allowed.
        if (&run != &russian) {
            const QStringList own =
                brikolo::testing::LanguageFileTexts(run.LanguageFile) + run.LanguageNames;
            // Over 30 of the language's own strings are required before the comparison is made.
            EXPECT_GT(own.size(), 30) << run.LanguageFile.toStdString();
            for (auto it = run.Texts.cbegin(); it != run.Texts.cend(); ++it)
                run.Problems += brikolo::testing::BuiltInTextsShown(
                    it.key(), run.Language, it.value(), russian.Texts.value(it.key()), own);
        }
        for (const TLayoutProblem& p : run.Problems) failures << Describe(p);
    }
    // All problems from all languages are reported together, one per line.
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
