/*
 * Drives the installer wizard end to end through its real pages, with the folder browser, copy
 * page, questions and notices replaced by stubs that record what the wizard passes them. Each test
 * builds a TForm1 from a prebuilt package with Start. Run then plays a list of steps from a timer,
 * each step firing once its page is visible. Nested modal loops opened by a click therefore keep
 * advancing. The tests check page order, texts, layout, prefilled values, folder and group
 * choices, and that cancelling or destroying the form removes the work folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "installer/archive.h"
#include "installer/texts.h"
#include "installer/wizard.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "tests/installer/fixture.h"
#include "tests/installer/packagesuite.h"

using namespace brikolo::installer;
using namespace brikolo::setup;

namespace {

// One scripted action: act runs once, and only while page is visible.
struct Step {
    QWidget* page;
    std::function<void()> act;
};

class WizardTest : public PackageSuite {
  protected:
    // Builds a fresh environment, then swaps the wizard's outward services for recorders. The copy
    // page returns ResultCancel, so a run that reaches it ends there and nothing is installed. Ask
    // answers with askAnswer, so a test sets that before Start to choose Yes or No.
    void SetUp() override {
        env = std::make_unique<TestEnvironment>();
        services = DefaultWizardServices();
        services.BrowseForFolder = [this](QWidget*, const QString& title, const QString& start) {
            browseTitle = title;
            browseStart = start;
            return browseAnswer;
        };
        // Counts visits and keeps the group chosen at that moment, which is how tests read the
        // final program group.
        services.OpenCopyPage = [this](TSetupState& s) {
            ++copyPageOpened;
            groupAtCopy = s.ProgramGroup;
            return ResultCancel;
        };
        services.Ask = [this](const QString& title, const QString& text) {
            asked << title + " | " + text;
            return askAnswer;
        };
        services.Tell = [this](const QString& title, const QString& text) {
            told << title + " | " + text;
        };
    }

    // The form goes first because destroying it removes its work folder, and that has to happen
    // while the test environment still exists.
    void TearDown() override {
        form.reset();
        env.reset();
    }

    // EXPECT rather than ASSERT, so a failed startup prints StartupError and the test still runs
    // on to its own checks.
    TForm1& Start() {
        form = std::make_unique<TForm1>(state, built->Path, services);
        EXPECT_EQ(form->Status(), TStartupStatus::Ok) << form->StartupError().toStdString();
        return *form;
    }

    // Shows the language dialog and plays the steps, each when its page is
    // the one showing, until the language dialog closes.
    bool Run(std::vector<Step> steps) {
        // The loop ends only through the form's closed signal or the stuck timeout below.
        TForm1& f = *form;
        bool closed = false;
        QEventLoop loop;
        QObject::connect(&f, &TForm1::closed, &loop, [&] {
            closed = true;
            loop.quit();
        });
        size_t next = 0;
        QElapsedTimer clock;
        clock.start();
        QObject guard;  // pending ticks die with this run
        // A tick polls the visible page every 2 ms, with guard as the timer context, and plays at
        // most one step per tick.
        std::function<void()> tick = [&] {
            if (closed) return;
            // 15000 ms without the language dialog closing: every visible page is cancelled, then
            // the dialog is closed, so exec returns and the missing steps show in the result.
            if (clock.elapsed() > 15000) {  // stuck: close everything so the test can fail
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* page = dynamic_cast<TPage*>(w); page && page->isVisible())
                        page->CloseWith(ResultCancel);
                f.close();
                return;
            }
            // The next tick is queued before the action runs. A click may open a modal page whose
            // own loop blocks inside act, and the queued tick keeps playing steps inside that
            // loop.
            QTimer::singleShot(2, &guard, tick);
            // next is advanced before act runs, so ticks arriving from a nested loop started by
            // act move on to the following step instead of repeating this one.
            if (next < steps.size() && steps[next].page->isVisible()) {
                auto act = steps[next++].act;
                act();
            }
        };
        f.show();
        QTimer::singleShot(0, &guard, tick);
        loop.exec();
        // Kept so a failing test can report how far it got. Example: six steps with the dialog
        // closed after four gives stepsDone 4 and Run returns false.
        stepsDone = next;
        return closed && next == steps.size();
    }

    // True when page is the only visible top-level widget. With nullptr it is true only when no
    // top-level widget is visible at all, which the cancel test uses.
    static bool OnlyVisible(QWidget* page) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() != (w == page)) return false;
        return true;
    }

    std::unique_ptr<TestEnvironment> env;
    TSetupState state;
    TWizardServices services;
    std::unique_ptr<TForm1> form;
    QString browseAnswer, browseTitle, browseStart, groupAtCopy;
    QStringList asked, told;
    bool askAnswer = true;
    int copyPageOpened = 0;
    size_t stepsDone = 0;
};

// Wrapped captions break lines with '\r'. Turning each break into a space lets a test compare
// against one sentence, so "A\rB" becomes "A B".
QString Joined(const TLabel* label) {
    QString t = label->Caption();
    t.replace(QChar('\r'), QChar(' '));
    return t;
}

}  // namespace

// The package holds three languages and English starts selected. Picking an entry in the combo box
// retranslates the dialog at once and updates the NativeLanguage flag and the product name.
TEST_F(WizardTest, LanguageDialogOffersThePackagesLanguages) {
    TForm1& f = Start();
    ASSERT_EQ(f.cbLanguage->count(), 3);
    EXPECT_EQ(f.cbLanguage->itemText(0), QStringLiteral("Русский"));
    EXPECT_EQ(f.cbLanguage->itemText(1), QStringLiteral("Українська"));
    EXPECT_EQ(f.cbLanguage->itemText(2), QStringLiteral("English"));
    EXPECT_EQ(f.cbLanguage->currentIndex(), 2);
    EXPECT_EQ(state.LanguageFile, state.WorkFolder + "english.ini");
    EXPECT_FALSE(state.NativeLanguage);
    EXPECT_EQ(ShownProductName(state), QStringLiteral("Brikolo"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Select language"));
    EXPECT_EQ(Joined(f.labMessage), QStringLiteral("Choose necessary language from list."));
    EXPECT_EQ(f.butOk->text(), QStringLiteral("Ok"));
    EXPECT_EQ(f.butCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(f.size(), QSize(341, 170));
    EXPECT_EQ(ColourFromRgb(state.BackgroundColor), QColor(0xC5, 0xBC, 0xF5));
    // The language list is read while starting, but only the option and language files are left in
    // the work folder.
    EXPECT_FALSE(QFile::exists(state.WorkFolder + "listlang.dat"));
    for (const char* f2 : {"options.ini", "russian.ini", "ukrainian.ini", "english.ini"})
        EXPECT_TRUE(QFile::exists(state.WorkFolder + f2)) << f2;

    f.cbLanguage->setCurrentIndex(0);
    // Only the first language counts as native, and only then does the product show its native
    // name.
    EXPECT_TRUE(state.NativeLanguage);
    EXPECT_EQ(ShownProductName(state), QStringLiteral("Кубики"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Выбор языка"));
    EXPECT_EQ(f.butCancel->text(), QStringLiteral("Отмена"));
    f.cbLanguage->setCurrentIndex(1);
    EXPECT_FALSE(state.NativeLanguage);
    EXPECT_EQ(f.butCancel->text(), QStringLiteral("Скасувати"));
}

TEST_F(WizardTest, ReadPositionStopsInFrontOfTheLanguageRecords) {
    Start();
    // options, language list, count field and three language records are read;
    // the folder list's back pointer is next.
    QFile archive(built->Path);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    // ReadPosition must sit exactly at the next record. If it is off by any amount, ExtractRecord
    // reads something other than the folder list and the line comparison fails.
    qint32 pos = state.ReadPosition;
    QTemporaryDir out;
    ExtractRecord(archive, pos, out.filePath("listdirs.dat"));
    EXPECT_EQ(LoadLines(out.filePath("listdirs.dat")), (QStringList{"\\Language", "\\Help"}));
}

// Back on the folder page skips the confirmation page (Form4) and lands on user information
// (Form3), which must be the only page showing.
TEST_F(WizardTest, PrevOnTheFolderPageReturnsToUserInformation) {
    Start();
    TWizardPages& p = form->Pages;
    bool sawUserInfo = false;
    EXPECT_TRUE(Run({
        {form.get(), [&] { form->butOk->click(); }},
        {p.Form2, [&] { p.Form2->butNext->click(); }},
        {p.Form3, [&] { p.Form3->butNext->click(); }},
        {p.Form4, [&] { p.Form4->butYes->click(); }},
        {p.Form5, [&] { p.Form5->butPrev->click(); }},
        {p.Form3,
         [&] {
             sawUserInfo = OnlyVisible(p.Form3);
             p.Form3->butCancel->click();
         }},
    }));
    EXPECT_TRUE(sawUserInfo);
}

// Steps back through the pages with Back and the confirmation page's No. It checks that each
// return shows only the page below the one left.
TEST_F(WizardTest, BackAndNoWalkDownTheStack) {
    Start();
    TWizardPages& p = form->Pages;
    std::vector<QWidget*> seen;
    // Records nullptr instead of the page when another top-level widget is also visible, so a page
    // that failed to hide shows up in seen.
    auto note = [&](QWidget* w) { seen.push_back(OnlyVisible(w) ? w : nullptr); };
    EXPECT_TRUE(Run({
        {form.get(), [&] { form->butOk->click(); }},
        {p.Form2, [&] { p.Form2->butPrev->click(); }},
        {form.get(),
         [&] {
             note(form.get());
             form->butOk->click();
         }},
        {p.Form2, [&] { p.Form2->butNext->click(); }},
        {p.Form3, [&] { p.Form3->butNext->click(); }},
        {p.Form4, [&] { p.Form4->butNo->click(); }},
        {p.Form3,
         [&] {
             note(p.Form3);
             p.Form3->butPrev->click();
         }},
        {p.Form2,
         [&] {
             note(p.Form2);
             p.Form2->butNext->click();
         }},
        {p.Form3, [&] { p.Form3->butNext->click(); }},
        {p.Form4, [&] { p.Form4->butYes->click(); }},
        {p.Form5, [&] { p.Form5->butNext->click(); }},
        {p.Form6, [&] { p.Form6->butPrev->click(); }},
        {p.Form5,
         [&] {
             note(p.Form5);
             p.Form5->butNext->click();
         }},
        {p.Form6, [&] { p.Form6->butNext->click(); }},  // the copy page ends the run
    }));
    EXPECT_EQ(seen, (std::vector<QWidget*>{form.get(), p.Form3, p.Form2, p.Form5}));
    EXPECT_EQ(copyPageOpened, 1);
    // With no input on the group page, the default group handed to the copy page is the product
    // name.
    EXPECT_EQ(groupAtCopy, QStringLiteral("Brikolo"));
}

// For page n the first n-1 forward steps bring the wizard to that page, and the last step cancels
// there. Example: page 3 keeps Ok and Form2's Next, then clicks Cancel on Form3. Page 6 keeps all
// five forward steps.
TEST_F(WizardTest, CancelOnAnyPageEndsAtOnceAndCleansTheWorkFolder) {
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        state = TSetupState();
        Start();
        TWizardPages& p = form->Pages;
        const QString work = state.WorkFolder;
        ASSERT_TRUE(QFile::exists(work + "options.ini"));
        std::vector<Step> steps = {{form.get(), [&] { form->butOk->click(); }},
                                   {p.Form2, [&] { p.Form2->butNext->click(); }},
                                   {p.Form3, [&] { p.Form3->butNext->click(); }},
                                   {p.Form4, [&] { p.Form4->butYes->click(); }},
                                   {p.Form5, [&] { p.Form5->butNext->click(); }}};
        // Cuts the forward steps to page-1 entries. Page 6 keeps all five.
        steps.resize(static_cast<size_t>(page - 1));
        QWidget* last = page == 1   ? static_cast<QWidget*>(form.get())
                        : page == 2 ? static_cast<QWidget*>(p.Form2)
                        : page == 3 ? static_cast<QWidget*>(p.Form3)
                        : page == 4 ? static_cast<QWidget*>(p.Form4)
                        : page == 5 ? static_cast<QWidget*>(p.Form5)
                                    : static_cast<QWidget*>(p.Form6);
        // The confirmation page has Yes and No but no Cancel, so it is closed through its close
        // box instead. The lambda copies page but holds last by reference, which works because Run
        // finishes within this iteration.
        steps.push_back({last, [&, page] {
                             if (page == 1)
                                 form->butCancel->click();
                             else if (page == 4)
                                 p.Form4->close();  // the close box
                             else
                                 static_cast<TFramePage*>(last)->butCancel->click();
                         }});
        EXPECT_TRUE(Run(steps)) << stepsDone;
        // No window may remain, and the copy page must never have opened.
        EXPECT_TRUE(OnlyVisible(nullptr));
        EXPECT_EQ(copyPageOpened, 0);
        // The work folder and everything under the environment's temporary folder must be gone
        // only once the form is destroyed.
        form.reset();  // the program ends
        EXPECT_FALSE(QDir(work).exists());
        EXPECT_TRUE(QDir(env->Temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The folder page proposes the earlier installation's registered parent plus the product name.
// Without one it proposes the home games folder. A missing trailing slash is still joined
// correctly, so "/srv/games" gives "/srv/games/Brikolo".
TEST_F(WizardTest, FolderPageUsesAnEarlierInstallation) {
    struct Case {
        const char* name;
        QString registered;
        QString expected;
    } cases[] = {
        {"no earlier installation", QString(), "~/Games/Brikolo"},
        {"earlier installation", "/opt/earlier/", "/opt/earlier/Brikolo"},
        {"earlier installation without slash", "/srv/games", "/srv/games/Brikolo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh environment per case, so a registry entry written for one case does not leak
        // into the next.
        TestEnvironment caseEnv;
        if (!c.registered.isEmpty()) {
            ASSERT_TRUE(platform::TRegistry::WriteString(
                platform::LocalMachine,
                "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brikolo", "Path",
                c.registered));
        }
        state = TSetupState();
        Start();
        TWizardPages& p = form->Pages;
        QString shown;
        EXPECT_TRUE(Run({{form.get(), [&] { form->butOk->click(); }},
                         {p.Form2, [&] { p.Form2->butNext->click(); }},
                         {p.Form3, [&] { p.Form3->butNext->click(); }},
                         {p.Form4, [&] { p.Form4->butYes->click(); }},
                         {p.Form5, [&] {
                              shown = p.Form5->labFolder->Caption();
                              p.Form5->butCancel->click();
                          }}}));
        QString expected = c.expected;
        // The table writes the home folder as "~" and it is expanded here.
        expected.replace("~", QDir::homePath());
        EXPECT_EQ(shown, expected);
        form.reset();
    }
}

// The product name is appended to the browsed folder even when that folder already carries the
// name. Cancelling the browser keeps the previous choice.
TEST_F(WizardTest, BrowseAddsTheProductFolder) {
    Start();
    TWizardPages& p = form->Pages;
    QDir().mkpath(env->Path("picked/Brikolo"));
    QStringList shown;
    EXPECT_TRUE(Run({{form.get(), [&] { form->butOk->click(); }},
                     {p.Form2, [&] { p.Form2->butNext->click(); }},
                     {p.Form3, [&] { p.Form3->butNext->click(); }},
                     {p.Form4, [&] { p.Form4->butYes->click(); }},
                     {p.Form5, [&] {
                          // Picking ".../picked/Brikolo" makes the shown folder
                          // ".../picked/Brikolo/Brikolo".
                          browseAnswer = env->Path("picked/Brikolo");  // already a product folder
                          p.Form5->butReview->click();
                          shown << p.Form5->labFolder->Caption();
                          browseAnswer.clear();  // the user cancels the browser
                          // The second browse starts from the shown folder only once that folder
                          // exists, so it is created before the browser is opened again.
                          QDir().mkpath(env->Path("picked/Brikolo/Brikolo"));
                          p.Form5->butReview->click();
                          shown << p.Form5->labFolder->Caption();
                          p.Form5->butCancel->click();
                      }}}));
    EXPECT_EQ(shown, (QStringList{env->Path("picked/Brikolo/Brikolo"),
                                  env->Path("picked/Brikolo/Brikolo")}));
    // InstallParent keeps the picked folder with a trailing slash, without the appended product
    // name.
    EXPECT_EQ(state.InstallParent, env->Path("picked/Brikolo/"));
    EXPECT_EQ(browseTitle, QStringLiteral("Please choose the installation folder."));
    EXPECT_EQ(browseStart, env->Path("picked/Brikolo/Brikolo"));  // preselected once it exists
}

// The welcome caption names the product in both languages: "Brikolo" for English (index 2) and the
// native name for the first language (index 0).
TEST_F(WizardTest, MarkerGetsTheProductNameEveryTime) {
    for (int language : {2, 0}) {
        SCOPED_TRACE(language);
        state = TSetupState();
        Start();
        form->cbLanguage->setCurrentIndex(language);
        TWizardPages& p = form->Pages;
        QString welcome, place, group;
        EXPECT_TRUE(Run({{form.get(), [&] { form->butOk->click(); }},
                         {p.Form2, [&] {
                              welcome = Joined(p.Form2->labMessage);
                              p.Form2->butCancel->click();
                          }}}));
        const QString expected =
            language == 2
                ? QStringLiteral(
                      "Welcome the Brikolo Setup program. This program will install Brikolo on "
                      "your computer.")
                : QStringLiteral("Добро пожаловать в мастер установки программы: Кубики.");
        EXPECT_EQ(welcome, expected);
        form.reset();
    }
}

// Checks titles, button texts, focus, fixed sizes and the spacing of labels that move with the
// height of the label above them.
TEST_F(WizardTest, PageTextsAndPlacement) {
    Start();
    TWizardPages& p = form->Pages;
    EXPECT_TRUE(Run(
        {{form.get(), [&] { form->butOk->click(); }},
         {p.Form2,
          [&] {
              EXPECT_EQ(p.Form2->windowTitle(), "Welcome");
              EXPECT_EQ(p.Form2->labTermination->y(), p.Form2->labBeforeStart->Bottom() + 16);
              EXPECT_EQ(
                  Joined(p.Form2->labBeforeStart),
                  "It is strongly recommended that you exit all Windows programs before running "
                  "this Setup program.");
              EXPECT_EQ(p.Form2->butPrev->text(), "< Back");
              EXPECT_EQ(p.Form2->butNext->text(), "Next >");
              EXPECT_EQ(p.Form2->focusWidget(), p.Form2->butNext);
              EXPECT_FALSE(p.Form2->Image1->pixmap().isNull());
              // The side picture is 119 by 249 in device-independent pixels, whatever the screen
              // factor.
              EXPECT_EQ(p.Form2->Image1->pixmap().deviceIndependentSize().toSize(),
                        QSize(119, 249));
              EXPECT_EQ(p.Form2->size(), QSize(481, 304));
              EXPECT_EQ(p.Form2->butCancel->geometry(), QRect(400, 272, 75, 25));
              p.Form2->butNext->click();
          }},
         {p.Form3,
          [&] {
              EXPECT_EQ(p.Form3->windowTitle(), "Information on user");
              EXPECT_EQ(p.Form3->labUserName->Caption(), "Name:");
              EXPECT_EQ(p.Form3->focusWidget(), p.Form3->edUserName);
              // The long name has to wrap on the confirmation page, which is what moves the
              // company label below it.
              p.Form3->edUserName->setText(
                  "A rather long user name that will not fit on one line of "
                  "the confirmation page at all");
              p.Form3->edUserCompany->setText("ACME");
              p.Form3->butNext->click();
          }},
         {p.Form4,
          [&] {
              EXPECT_EQ(p.Form4->size(), QSize(327, 236));
              EXPECT_TRUE(p.Form4->labUserName->font().bold());
              EXPECT_TRUE(p.Form4->labUserName->Caption().contains('\r'));
              // the two-line name pushes the company down
              EXPECT_EQ(p.Form4->labCompany->y(), p.Form4->labUserName->Bottom() + 24);
              EXPECT_GT(p.Form4->labUserName->Bottom(), p.Form4->labName->Bottom());
              EXPECT_EQ(p.Form4->labUserCompany->y(), p.Form4->labCompany->y());
              EXPECT_EQ(p.Form4->labUserCompany->Caption(), "ACME");
              EXPECT_EQ(p.Form4->labCorrect->y(), p.Form4->labCompany->Bottom() + 40);
              EXPECT_EQ(p.Form4->butYes->text(), "Yes");
              EXPECT_EQ(p.Form4->focusWidget(), p.Form4->butYes);
              p.Form4->butYes->click();
          }},
         {p.Form5,
          [&] {
              EXPECT_EQ(p.Form5->labDifferentFolder->y(), p.Form5->labThisFolder->Bottom() + 16);
              EXPECT_EQ(p.Form5->labChoose->y(), p.Form5->labDifferentFolder->Bottom() + 16);
              EXPECT_EQ(Joined(p.Form5->labDifferentFolder),
                        "To install to a different folder, click  <Browse...> and select another "
                        "folder.");
              EXPECT_EQ(p.Form5->GroupBox1->title(), "Destination Folder:");
              EXPECT_EQ(p.Form5->butReview->text(), "Browse...");
              p.Form5->butNext->click();
          }},
         {p.Form6, [&] {
              EXPECT_EQ(p.Form6->windowTitle(), "Choice of the programme group");
              EXPECT_EQ(p.Form6->labFolders->Caption(), "Program Folders:");
              EXPECT_EQ(p.Form6->labAllFolders->Caption(), "Existing Folders:");
              EXPECT_EQ(p.Form6->focusWidget(), p.Form6->edFolders);
              // The group field opens with the default group fully selected, so typing replaces
              // it.
              EXPECT_EQ(p.Form6->edFolders->selectedText(), "Brikolo");
              p.Form6->butCancel->click();
          }}}));
}

// True when every fully opaque pixel of `art` shows unchanged in `shown`
// with its corner at `at`.
static bool ShowsAt(const QImage& shownIn, QPoint at, const QImage& artIn) {
    // Both images are converted to one pixel format, so equal colours compare equal as QRgb
    // values.
    const QImage shown = shownIn.convertToFormat(QImage::Format_ARGB32);
    const QImage art = artIn.convertToFormat(QImage::Format_ARGB32);
    // Fails when the art would stick out of the shown image at that corner.
    if (!QRect(QPoint(0, 0), shown.size()).contains(QRect(at, art.size()))) return false;
    int compared = 0;
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const QRgb a = art.pixel(x, y);
            // Pixels that are not fully opaque are blended with the background when drawn, so only
            // fully opaque ones can be compared exactly.
            if (qAlpha(a) != 255) continue;
            ++compared;
            if (shown.pixel(at.x() + x, at.y() + y) != a) return false;
        }
    // Over half the art must have been compared. Example: a 32 by 32 icon has 1024 pixels, so more
    // than 512 opaque pixels must match, and nearly transparent art cannot pass by default.
    return compared > art.width() * art.height() / 2;
}

// At the factor the screen asks for (QT_SCALE_FACTOR), the pages show the
// icon and the side picture drawn for it, pixel for pixel at their places.
TEST_F(WizardTest, PicturesAreTheArtOfTheScreensFactor) {
    Start();
    TWizardPages& p = form->Pages;
    // The device pixel ratio is rounded to a whole factor k. Art for k above 1 is loaded with a
    // "@kx" suffix, such as "@2x".
    const int k = qRound(qApp->devicePixelRatio());
    const QString suffix = k == 1 ? QString() : QStringLiteral("@%1x").arg(k);
    const QImage side(QStringLiteral(ART_DIR "/side%1.png").arg(suffix));
    const QImage icon(QStringLiteral(ART_DIR "/icon%1.png").arg(suffix));
    ASSERT_EQ(side.size(), QSize(119, 249) * k);
    ASSERT_EQ(icon.size(), QSize(32, 32) * k);
    EXPECT_TRUE(Run({{form.get(),
                      [&] {
                          // grab gives device pixels, so logical positions are multiplied by k
                          // before comparing.
                          const QImage shown = form->grab().toImage();
                          EXPECT_EQ(shown.devicePixelRatio(), k);
                          EXPECT_TRUE(ShowsAt(shown, QPoint(10, 10) * k, icon));
                          form->butOk->click();
                      }},
                     {p.Form2, [&] {
                          const QImage shown = p.Form2->grab().toImage();
                          EXPECT_TRUE(ShowsAt(shown, p.Form2->Image1->pos() * k, side));
                          EXPECT_TRUE(ShowsAt(shown, QPoint(142, 10) * k, icon));
                          p.Form2->butCancel->click();
                      }}}));
}

// Only visible real folders of the programs folder are listed: the hidden folder, the plain file
// and the symbolic link to Games are left out.
TEST_F(WizardTest, GroupPageListsProgramFolders) {
    const QString programs = env->Programs();
    for (const char* d : {"Games", "Office", ".hidden", "brikolo"})
        QDir().mkpath(programs + "/" + d);
    WriteAll(programs + "/not-a-folder.desktop", "[Desktop Entry]\n");
    QFile::link(programs + "/Games", programs + "/GamesLink");
    Start();
    TWizardPages& p = form->Pages;
    QStringList listed;
    QString selected, afterClick;
    EXPECT_TRUE(Run({{form.get(), [&] { form->butOk->click(); }},
                     {p.Form2, [&] { p.Form2->butNext->click(); }},
                     {p.Form3, [&] { p.Form3->butNext->click(); }},
                     {p.Form4, [&] { p.Form4->butYes->click(); }},
                     {p.Form5, [&] { p.Form5->butNext->click(); }},
                     {p.Form6, [&] {
                          for (int i = 0; i < p.Form6->lbFolders->count(); ++i)
                              listed << p.Form6->lbFolders->item(i)->text();
                          if (p.Form6->lbFolders->currentItem())
                              selected = p.Form6->lbFolders->currentItem()->text();
                          QListWidgetItem* games =
                              p.Form6->lbFolders->findItems("Games", Qt::MatchExactly).value(0);
                          ASSERT_NE(games, nullptr);
                          const QRect r = p.Form6->lbFolders->visualItemRect(games);
                          // The click signal is emitted directly rather than clicked with the
                          // mouse, so the test does not depend on where the item is drawn.
                          emit p.Form6->lbFolders->itemClicked(games);
                          (void)r;
                          afterClick = p.Form6->edFolders->text();
                          p.Form6->butNext->click();
                      }}}));
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Games", "Office", "brikolo"}));
    // The default group matches the existing "brikolo" folder regardless of letter case, so that
    // item starts selected.
    EXPECT_EQ(selected, "brikolo");  // letter case ignored
    // A group is one folder: clicking an existing one shares it.
    EXPECT_EQ(afterClick, "Games");
    EXPECT_EQ(groupAtCopy, "Games");
    EXPECT_EQ(state.ProgramsFolder, programs);
}

// The folder page asks before installing into a product folder that already holds anything, hidden
// files included. An answer of No keeps the folder page up and never opens the group page.
TEST_F(WizardTest, FolderPageAsksBeforeAFolderThatHoldsFiles) {
    const QString product = env->Home() + "/Games/Brikolo";
    const QString question =
        "Choice of the folder for installing | The folder " + product +
        " is not empty. Files of the same names will be replaced; everything else stays there, "
        "also after the program is removed. Install into this folder?";
    struct Case {
        const char* name;
        // "." creates the folder empty. Any other name creates that file in it.
        QString file;  // in the product folder; empty: the folder is empty
        bool answer;
        QStringList expectAsked;
        bool reachesGroupPage;
    } cases[] = {
        {"no product folder yet", "", true, {}, true},
        {"an empty product folder", ".", true, {}, true},
        {"a file of the user's, Yes", "notes.txt", true, {question}, true},
        {"a hidden file, No", ".config", false, {question}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a product folder, then creates only what the case needs.
        QDir(product).removeRecursively();
        if (c.file == ".")
            QDir().mkpath(product);
        else if (!c.file.isEmpty())
            WriteAll(product + "/" + c.file, "the user's");
        state = TSetupState();
        asked.clear();
        // Set before Start so the Ask stub gives this answer when the folder page asks.
        askAnswer = c.answer;
        Start();
        TWizardPages& p = form->Pages;
        bool stillOnFolderPage = false;
        std::vector<Step> steps = {{form.get(), [&] { form->butOk->click(); }},
                                   {p.Form2, [&] { p.Form2->butNext->click(); }},
                                   {p.Form3, [&] { p.Form3->butNext->click(); }},
                                   {p.Form4, [&] { p.Form4->butYes->click(); }}};
        // Next opens the group page in a loop of its own, or leaves the
        // folder page where it is.
        if (c.reachesGroupPage) {
            steps.push_back({p.Form5, [&] { p.Form5->butNext->click(); }});
            steps.push_back({p.Form6, [&] { p.Form6->butCancel->click(); }});
        } else {
            steps.push_back({p.Form5, [&] {
                                 p.Form5->butNext->click();
                                 // After No, Next has to return with the folder page still showing
                                 // and the group page never shown.
                                 stillOnFolderPage = p.Form5->isVisible() && !p.Form6->isVisible();
                                 p.Form5->butCancel->click();
                             }});
        }
        EXPECT_TRUE(Run(steps));
        EXPECT_EQ(asked, c.expectAsked);
        EXPECT_EQ(stillOnFolderPage, !c.reachesGroupPage);
        form.reset();
    }
}

// Each bad group name, including a lone space, gets one refusal notice and leaves the group page
// showing. Then "Puzzles" is accepted and reaches the copy page. Example: "Games/Puzzles" holds a
// "/" and is refused.
TEST_F(WizardTest, GroupPageRefusesAGroupThatIsNotOneFolder) {
    const QString refusal =
        "Choice of the programme group | The name of the program group must not be empty, "
        "\".\" or \"..\", and must not hold \"/\", \"\\\" or a line break.";
    for (const QString& group :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("Games/Puzzles"),
          QStringLiteral("Games\\Puzzles"), QStringLiteral("Puz\nzles"), QStringLiteral(" ")}) {
        SCOPED_TRACE(group.toStdString());
        state = TSetupState();
        // Cleared per name so that exactly one refusal is expected for each.
        told.clear();
        copyPageOpened = 0;
        Start();
        TWizardPages& p = form->Pages;
        bool stayed = false;
        EXPECT_TRUE(Run({{form.get(), [&] { form->butOk->click(); }},
                         {p.Form2, [&] { p.Form2->butNext->click(); }},
                         {p.Form3, [&] { p.Form3->butNext->click(); }},
                         {p.Form4, [&] { p.Form4->butYes->click(); }},
                         {p.Form5, [&] { p.Form5->butNext->click(); }},
                         {p.Form6, [&] {
                              p.Form6->edFolders->setText(group);
                              p.Form6->butNext->click();
                              stayed = p.Form6->isVisible();
                              // A good name goes on.
                              p.Form6->edFolders->setText("Puzzles");
                              p.Form6->butNext->click();
                          }}}));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(told, QStringList{refusal});
        EXPECT_EQ(copyPageOpened, 1);
        EXPECT_EQ(groupAtCopy, "Puzzles");
        form.reset();
    }
}

// A "Registration" section in cubes.ini in the Windows folder fills the user page. Without it, the
// account's full name and the registered organisation are used.
TEST_F(WizardTest, UserInformationIsPrefilled) {
    struct Case {
        const char* name;
        QByteArray userData;
        QString organisation;
        QString expectName, expectCompany;
    } cases[] = {
        {"recorded by an earlier installation",
         "[Registration]\r\nUserName=Stored Name\r\nUserCompany=Stored Co\r\n", "Registry Co",
         "Stored Name", "Stored Co"},
        {"the account's name and the registry", "", "Registry Co", platform::FullUserName(),
         "Registry Co"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment caseEnv;
        if (!c.userData.isEmpty()) WriteAll(caseEnv.Windows() + "/cubes.ini", c.userData);
        // Written in both cases, so the first case shows that cubes.ini wins over the registry.
        ASSERT_TRUE(platform::TRegistry::WriteString(platform::LocalMachine,
                                                     "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                                     "RegisteredOrganization", c.organisation));
        state = TSetupState();
        Start();
        TWizardPages& p = form->Pages;
        QString name, company, confirmed;
        EXPECT_TRUE(Run({{form.get(), [&] { form->butOk->click(); }},
                         {p.Form2, [&] { p.Form2->butNext->click(); }},
                         {p.Form3,
                          [&] {
                              name = p.Form3->edUserName->text();
                              company = p.Form3->edUserCompany->text();
                              p.Form3->butNext->click();
                          }},
                         {p.Form4,
                          [&] {
                              confirmed = Joined(p.Form4->labUserName);
                              // A one-line name puts the company label 24 pixels under the name
                              // label, the same gap the long name used.
                              EXPECT_EQ(p.Form4->labCompany->y(), p.Form4->labName->Bottom() + 24);
                              EXPECT_EQ(p.Form4->labCorrect->y(),
                                        p.Form4->labCompany->Bottom() + 40);
                              p.Form4->butNo->click();
                          }},
                         {p.Form3, [&] { p.Form3->butCancel->click(); }}}));
        EXPECT_EQ(name, c.expectName);
        EXPECT_EQ(company, c.expectCompany);
        EXPECT_EQ(confirmed, c.expectName);
        form.reset();
    }
}

// A language file lacking keys changes only the texts it has. Every other control keeps its
// current text, and that text is blank before any complete language has been applied.
TEST(WizardLanguage, MissingKeysLeaveControlsAsTheyWere) {
    QTemporaryDir dir;
    TestEnvironment env;
    // Only a name and the welcome caption: not native, and every other text missing.
    WriteAll(dir.filePath("sparse.ini"), "[Main]\r\nName=Sparse\r\n[Caption]\r\nWelcome=Hello\r\n");
    PackageContents contents = StandardPackage();
    contents.languages = {QStringLiteral("english.ini"), dir.filePath("sparse.ini")};
    // English comes first in the package, so the sparse language is index 1. It still starts
    // selected, as the first check below shows.
    const QString package = BuildPackage(dir.path(), contents);
    ASSERT_FALSE(package.isEmpty());
    TSetupState state;
    TForm1 form(state, package, DefaultWizardServices());
    ASSERT_EQ(form.Status(), TStartupStatus::Ok);
    EXPECT_EQ(form.cbLanguage->currentText(), QStringLiteral("Sparse"));
    EXPECT_FALSE(state.NativeLanguage);
    EXPECT_EQ(ShownProductName(state), QStringLiteral("Brikolo"));
    EXPECT_TRUE(form.butCancel->text().isEmpty());  // blank on first display
    EXPECT_TRUE(form.labMessage->Caption().isEmpty());
    form.cbLanguage->setCurrentIndex(0);
    EXPECT_EQ(form.butCancel->text(), QStringLiteral("Cancel"));
    form.cbLanguage->setCurrentIndex(1);
    // Switching back to the sparse language leaves English's Cancel text, because that language
    // has no Cancel key.
    EXPECT_EQ(form.butCancel->text(), QStringLiteral("Cancel"));  // kept from English
}

// TMPDIR points at a plain file, so no work folder can be made there. Startup reports IoError,
// offers no languages, and leaves the file untouched after the form is destroyed.
TEST(WizardStartup, NoWorkFolderIsAnErrorNotACrash) {
    QTemporaryDir dir;
    const QString package = BuildPackage(dir.path(), StandardPackage());
    ASSERT_FALSE(package.isEmpty());
    TestEnvironment env;
    WriteAll(dir.filePath("a-file"), "not a folder");
    qputenv("TMPDIR", dir.filePath("a-file").toUtf8());
    TSetupState state;
    {
        TForm1 form(state, package, DefaultWizardServices());
        EXPECT_EQ(form.Status(), TStartupStatus::IoError);
        EXPECT_TRUE(form.StartupError().contains("work folder"));
        EXPECT_EQ(form.cbLanguage->count(), 0);
    }
    EXPECT_EQ(ReadAll(dir.filePath("a-file")), QByteArray("not a folder"));
}

// When TMPDIR names a folder that does not exist, the work folder is made under /tmp with a
// "setup-" prefix instead, and it is removed when the form is destroyed.
TEST(WizardStartup, MissingTemporaryFolderFallsBackToTmp) {
    QTemporaryDir dir;
    const QString package = BuildPackage(dir.path(), StandardPackage());
    ASSERT_FALSE(package.isEmpty());
    TestEnvironment env;
    qputenv("TMPDIR", dir.filePath("no/such/folder").toUtf8());
    TSetupState state;
    QString work;
    {
        TForm1 form(state, package, DefaultWizardServices());
        EXPECT_EQ(form.Status(), TStartupStatus::Ok);
        work = state.WorkFolder;
        EXPECT_TRUE(work.startsWith("/tmp/setup-")) << work.toStdString();
    }
    EXPECT_FALSE(QDir(work).exists());
}
