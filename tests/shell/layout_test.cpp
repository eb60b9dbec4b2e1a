// Every window of the game in each shipped language, as a player opens them:
// the main window with a game running and paused, new game, options (both
// pages), language, about, hall of fame, player, the message box with the
// language's longest texts, and the help. Every text must fit the place it
// is shown in, and no built-in Russian text may show while another language
// is chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "halloffame/codepage.h"
#include "halloffame/gloryform.h"
#include "platform/inifile.h"
#include "shell/formabout.h"
#include "shell/formgame.h"
#include "shell/formlanguage.h"
#include "shell/formmsgbox.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"
#include "shell/helpviewer.h"
#include "shell/language.h"
#include "tests/shell/gamedriver.h"
#include "tests/support/layoutcheck.h"

namespace brikolo {
namespace {

using testing::Describe;
using testing::TDrawnText;
using testing::TLayoutCheck;
using testing::TLayoutProblem;

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// What one language showed: every window's texts and problems.
struct TLanguageRun {
    QString Language;
    QString File;
    QMap<QString, QMap<QString, QString>> Texts;  // window -> widget -> text
    QList<TLayoutProblem> Problems;
    QStringList WindowsSeen;
    QStringList LanguageNames;
};

// The longest value of a section of the language file (the built-in texts
// when there is no file: the Russian file holds them).
QString Longest(const QString& file, const char* section) {
    const platform::TIniFile ini = OpenLanguageFile(file);
    QString longest;
    for (const QString& key : ini.Keys(QLatin1String(section))) {
        const QString value = ini.Value(QLatin1String(section), key, QString());
        if (value.size() > longest.size()) longest = value;
    }
    return longest;
}

// Every table full of the widest entries the results file holds: names of
// 20 to 25 letters in each language's script (as far as the file's code
// page writes it), the nameless (the language's word for them), messages of
// 50 letters and seven-digit scores. The lowest still lets a game of
// 9.999.996 points in.
void FillWidestResults(TResults& results) {
    const std::pair<const char*, const char*> entries[] = {
        {"Константин Константинов", "Всем привет из солнечного Севастополя! Играйте все"},
        {"Maximilian Wolfgang Smith", "Greetings from Wolverhampton! Who will beat me now"},
        {"Jean-Baptiste Delacourt", "Bonjour a tous depuis Saint-Etienne-du-Rouvray !!"},
        {"Олександра Костянтинівна", "Щиро вітаю всіх з Івано-Франківська! Грайте з нами"},
        {"", ""},
        {"WWWWWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
        {"Щербаков-Шумейко Ширяев", "Ш"},
        {"Жанна-Ґражина Їжакевич", "Моя найкраща гра"},
        {"Ли", "Ура!"},
        {"Mmmmmmmmmmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"}};
    for (int table = 0; table < ResultTableCount; ++table)
        for (int i = 0; i < ResultPositions; ++i) {
            TResultEntry& e = results.Table(table)[static_cast<std::size_t>(i)];
            const auto& [name, message] = entries[i];
            e = TResultEntry{};
            e.Name = ToCp1251(QString::fromUtf8(name)).value();
            e.Message = ToCp1251(QString::fromUtf8(message)).value();
            e.Score = i == 0 ? 9999999 : 8888888 - 777777 * i;
            e.Level = 99;
            e.Face = 23 * i;
            e.Sum1 = ResultSum1(e.Name, e.Score);
            e.Sum2 = ResultSum2(e.Sum1);
        }
}

// The hall of fame's table as drawn: every cell with the room before the
// next column. The language's own words (the nameless) apart from the
// players' (`players`), which are the same in every language.
QList<TDrawnText> TableTexts(const TFormGlory& glory, bool players) {
    static const char* const columns[] = {"position", "name", "message", "score"};
    QList<TDrawnText> out;
    for (int i = 0; i < ResultPositions; ++i) {
        const auto& row = glory.DrawnRows()[static_cast<std::size_t>(i)];
        const bool nameless =
            glory.Results().Table(glory.StyleShown())[static_cast<std::size_t>(i)].Name.empty();
        for (int c = 0; c < TFormGlory::TableColumns; ++c) {
            const bool language = nameless && c == TFormGlory::NameColumn;
            if (language == players) continue;
            const auto at = static_cast<std::size_t>(c);
            out.push_back(
                {QStringLiteral("table, row %1, %2").arg(i + 1).arg(QLatin1String(columns[c])),
                 row.Text(c), row.Needs[at], row.Rooms[at]});
        }
    }
    return out;
}

class GameLayout : public ::testing::Test {
  protected:
    GameLayout() {
        // The help pages under the name the game looks for: this program's.
        const QString program =
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        QDir().mkpath(Help_.path());
        QDirIterator pages(QStringLiteral(BRIKOLO_HELP_SOURCE_DIR),
                           {QStringLiteral("cubes*.html")});
        while (pages.hasNext()) {
            const QString page = pages.next();
            QFile::copy(page, Help_.filePath(program + QFileInfo(page).fileName().mid(5)));
        }
    }

    TGameServices Services(const QTemporaryDir& game) {
        TGameServices s = DefaultGameServices();
        s.GameDir = game.path() + QLatin1Char('/');
        s.LanguageDir = QStringLiteral(BRIKOLO_LANGUAGE_SOURCE_DIR);
        s.HelpDir = Help_.path();
        s.InstanceName = QStringLiteral("layout-") + QFileInfo(game.path()).fileName();
        s.OpenUrl = [](const QUrl&) {};
        s.BoxAnswer = [](TMsgKind, const QString&, std::uint8_t buttons, bool*) {
            return buttons & (mbYes | mbNo) ? mrYes : mrOk;
        };
        return s;
    }

    // Opens every window on a fresh main window in the language of `file`
    // (none: the built-in texts).
    TLanguageRun Run(const QString& file) {
        TLanguageRun run;
        run.File = file;
        QTemporaryDir game;  // a new player's folder
        TFormGame form(Services(game));
        form.Host().Settings().DefaultShowAlphaBlend = false;
        if (!file.isEmpty()) form.LoadLanguage(file);
        run.Language = file.isEmpty() ? QStringLiteral("built-in") : QFileInfo(file).baseName();
        auto check = [&](QWidget* window, const QString& name,
                         const QList<TDrawnText>& drawn = {}) {
            Settle();
            TLayoutCheck c(name, run.Language);
            // The about box's title and its line float across the box.
            for (const char* floating : {"labCubes", "labCubesShadow", "labGame"})
                if (window == &form.AboutBox())
                    c.AllowOverlap(window->findChild<QWidget*>(QLatin1String(floating)));
            c.CheckWidgets(window);
            if (!drawn.isEmpty()) c.CheckDrawn(drawn);
            // BRIKOLO_LAYOUT_SHOTS=<folder>: every window as checked, for looking at.
            const QString shots = qEnvironmentVariable("BRIKOLO_LAYOUT_SHOTS");
            if (!shots.isEmpty())
                window->grab().save(
                    QStringLiteral("%1/%2 - %3.png").arg(shots, run.Language, name));
            run.Texts[name] = c.Texts();
            run.Problems += c.Problems();
            run.WindowsSeen << name;
        };
        // Runs `open`, which shows `window` modally; looks at it once shown,
        // then closes it.
        auto whileOpen = [&](QWidget* window, const std::function<void()>& open,
                             const std::function<void()>& look,
                             const std::function<void()>& close) {
            QTimer poll;
            bool seen = false;
            QObject::connect(&poll, &QTimer::timeout, window, [&] {
                if (seen || !window->isVisible()) return;
                seen = true;
                look();
                close();
            });
            poll.start(10);
            // A window that never shows, or does not close, fails the test
            // instead of hanging it.
            QTimer stuck;
            stuck.setSingleShot(true);
            QObject::connect(&stuck, &QTimer::timeout, window, [&] {
                ADD_FAILURE() << run.Language.toStdString() << ": "
                              << window->objectName().toStdString() << " got stuck";
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->done(0);
            });
            stuck.start(20000);
            open();
            poll.stop();
            EXPECT_TRUE(seen) << run.Language.toStdString() << ": "
                              << window->objectName().toStdString() << " did not show";
        };

        form.show();
        // Before a game runs: a new game asks nothing else.
        whileOpen(
            &form.NewGameDialog(), [&] { form.mNewGameClick(); },
            [&] { check(&form.NewGameDialog(), QStringLiteral("new game")); },
            [&] { form.NewGameDialog().reject(); });
        // A game running, with the largest task the counters show.
        whileOpen(
            &form.NewGameDialog(), [&] { form.mNewGameClick(); }, [] {},
            [&] {
                form.NewGameDialog().Select(gsClassical);
                form.NewGameDialog().accept();
            });
        Settle();
        TGameState& state = TEngineTestAccess::State(form.Host().Engine());
        state.Threshold = 9999996;
        state.Level = 99;
        form.Host().RedrawPanels();
        check(&form, QStringLiteral("main window"));
        form.mPauseClick();
        Settle();
        QList<TDrawnText> pause;
        const QRect panel(QPoint(0, 0), form.Host().PausePanelSize());
        for (const TPanelText& t : form.Host().PausePanelTexts())
            pause.push_back({QStringLiteral("pause panel"), t.Text, t.Ink, panel});
        EXPECT_GT(pause.size(), 10) << run.Language.toStdString();
        check(&form, QStringLiteral("main window, paused"), pause);
        form.mPauseClick();

        whileOpen(
            &form.OptionsDialog(), [&] { form.mOptionsClick(); },
            [&] {
                TFormOptions& o = form.OptionsDialog();
                for (int page = 0; page < o.PageControl->count(); ++page) {
                    o.PageControl->setCurrentIndex(page);
                    check(&o, QStringLiteral("options, page %1").arg(page + 1));
                }
            },
            [&] { form.OptionsDialog().reject(); });
        whileOpen(
            &form.LanguageDialog(), [&] { form.mLanguageClick(); },
            [&] {
                check(&form.LanguageDialog(), QStringLiteral("language"));
                // The list names every language in its own words.
                for (int row = 0; row < form.LanguageDialog().lbLanguages->count(); ++row)
                    run.LanguageNames << form.LanguageDialog().lbLanguages->item(row)->text();
            },
            [&] { form.LanguageDialog().reject(); });
        whileOpen(
            &form.AboutBox(), [&] { form.mAboutClick(); },
            [&] { check(&form.AboutBox(), QStringLiteral("about")); },
            [&] { form.AboutBox().accept(); });
        FillWidestResults(form.HallOfFame().Results());
        whileOpen(
            &form.HallOfFame(), [&] { form.mGloryClick(); },
            [&] {
                check(&form.HallOfFame(), QStringLiteral("hall of fame"),
                      TableTexts(form.HallOfFame(), false));
                // The players' own texts show alike in every language.
                TLayoutCheck table(QStringLiteral("hall of fame"), run.Language);
                const QList<TDrawnText> players = TableTexts(form.HallOfFame(), true);
                EXPECT_EQ(players.size(), 4 * ResultPositions - 1);
                table.CheckDrawn(players);
                run.Problems += table.Problems();
            },
            [&] { form.HallOfFame().reject(); });
        whileOpen(
            &form.PlayerDialog(),
            [&] {
                TFinishedGame result;
                result.Score = 9999996;
                result.Level = 99;
                int picture = 0;
                QString name;
                OfferResult(form.PlayerDialog(), form.HallOfFame(), result, picture, name);
            },
            [&] { check(&form.PlayerDialog(), QStringLiteral("player")); },
            [&] { form.PlayerDialog().reject(); });
        const QString texts =
            file.isEmpty() ? QStringLiteral(BRIKOLO_LANGUAGE_SOURCE_DIR "/russian.lng") : file;
        whileOpen(
            &form.MsgBox(),
            [&] {
                form.MsgBox().ShowMessageBox(TMsgKind::Question, Longest(texts, "Messages"),
                                             mbYes | mbNo | mbCancel);
            },
            [&] { check(&form.MsgBox(), QStringLiteral("message box")); },
            [&] { form.MsgBox().Buttons().back()->click(); });
        whileOpen(
            &form.MsgBox(),
            [&] {
                bool reminder = false;
                form.MsgBox().AskWithReminder(TMsgKind::Information, Longest(texts, "Messages"),
                                              mbOK, reminder);
            },
            [&] { check(&form.MsgBox(), QStringLiteral("message box with a reminder")); },
            [&] { form.MsgBox().Buttons().back()->click(); });
        form.mHelpClick();
        Settle();
        if (THelpViewer* help = form.HelpViewer()) {
            EXPECT_TRUE(help->isVisible());
            check(help, QStringLiteral("help"));
            help->close();
        } else {
            ADD_FAILURE() << "no help viewer";
        }
        return run;
    }

    QTemporaryDir Help_;
};

TEST_F(GameLayout, EveryWindowFitsItsTextsInEachLanguage) {
    const TLanguageRun builtIn = Run(QString());
    QList<TLanguageRun> runs;
    for (const char* name : {"russian.lng", "english.lng", "francaise.lng", "ukrainian.lng"})
        runs << Run(QStringLiteral(BRIKOLO_LANGUAGE_SOURCE_DIR "/") + QLatin1String(name));

    QStringList failures;
    for (const TLayoutProblem& p : builtIn.Problems) failures << Describe(p);
    for (TLanguageRun& run : runs) {
        EXPECT_EQ(run.WindowsSeen, builtIn.WindowsSeen) << run.Language.toStdString();
        if (run.Language != QStringLiteral("russian")) {
            QStringList own = run.LanguageNames;
            const platform::TIniFile ini = OpenLanguageFile(run.File);
            for (const QString& section : ini.Sections())
                for (const QString& key : ini.Keys(section)) own << ini.Value(section, key);
            EXPECT_GT(own.size(), 100) << run.File.toStdString();
            for (auto it = run.Texts.cbegin(); it != run.Texts.cend(); ++it)
                run.Problems += testing::BuiltInTextsShown(it.key(), run.Language, it.value(),
                                                           builtIn.Texts.value(it.key()), own);
        }
        for (const TLayoutProblem& p : run.Problems) failures << Describe(p);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " problems:\n"
                                    << failures.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace brikolo
