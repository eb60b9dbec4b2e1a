// Starts the game window, plays a move and saves pictures of the window
// before, during and after it, for looking at the game as a player would.
// Usage: shots <folder> [factor]
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include <QTabWidget>
#include "halloffame/codepage.h"
#include "halloffame/gloryform.h"
#include "resources/gameresources.h"
#include "shell/formgame.h"
#include "shell/formlanguage.h"
#include "shell/formmsgbox.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"

using namespace brikolo;

namespace {

// Tries each cell of the 10 by 10 board, from (1,1) onward, with its right and lower neighbour,
// and makes the first swap found, selecting both cells and exchanging them as a player would;
// returns false when no pair qualifies.
bool PlayAMove(TFormGame& form) {
    TEngine& e = form.Host().Engine();
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y)
            for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
                // Cells in the last column have no right neighbour and cells in the last row have
                // no lower one, so those pairs are skipped.
                if (x + dx > 10 || y + dy > 10) continue;
                // Swapping two equal cells would leave the board unchanged.
                if (e.GetCell(x, y) == e.GetCell(x + dx, y + dy)) continue;
                // A swap is kept only when TryExchange gives at least LineLength - 1; with a
                // LineLength of 3 that means 2 or more.
                if (e.TryExchange(x, y, x + dx, y + dy) < e.State().LineLength - 1) continue;
                e.SelectCell(x, y);
                e.SelectCell(x + dx, y + dy);
                e.ExchangeSelected();
                return true;
            }
    return false;
}

// A table of the style shown, full of results as players write them.
void FillResults(TResults& results, int style) {
    // Ten name and message pairs in UTF-8, one of them empty, each written to the row of the same
    // index.
    const std::pair<const char*, const char*> entries[] = {
        {"Александр Македонский-Ст", "Всем привет из солнечного Севастополя! Играйте все"},
        {"Оля", "Ура!"},
        {"", ""},
        {"John Smith", "Hello from London"},
        {"Ёжик в тумане", "Лошадка!"},
        {"Jean-Baptiste Delacourt", "Bonjour a tous depuis Saint-Etienne-du-Rouvray !!"},
        {"Юля", "Привет"},
        {"Щукин", "Йошкар-Ола"},
        {"Олександра Костянтинівна", "Щиро вітаю всіх з Івано-Франківська!"},
        {"Ян", "Кто последний?"}};
    // Scores fall from the first row to the last, in the same order as the entries.
    const std::int32_t scores[] = {9999999, 1234567, 987654, 543210, 100000,
                                   99999,   12345,   1000,   100,    7};
    // Rows 0 to 9 of the style's table are overwritten, so the table must hold at least ten rows.
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        TResultEntry& e = results.Table(style)[i];
        // Resetting the row first leaves every field not set below at its default rather than at
        // the player's value.
        e = TResultEntry{};
        // Text that cannot be converted to CP1251 becomes an empty string.
        e.Name = ToCp1251(QString::fromUtf8(entries[i].first)).value_or(std::string());
        e.Message = ToCp1251(QString::fromUtf8(entries[i].second)).value_or(std::string());
        e.Score = scores[i];
        // Only rows 1 and 6 are marked as cheats.
        e.Cheat = i % 5 == 1;
        // Faces step by 23: row 9 gets 9 * 23 = 207, below 210.
        e.Face = static_cast<std::int32_t>(i * 23 % 210);
        // Sum1 is computed from Name and Score, so both must be set first, and Sum2 is then
        // derived from Sum1.
        e.Sum1 = ResultSum1(e.Name, e.Score);
        e.Sum2 = ResultSum2(e.Sum1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InitGameResources();
    // Without a folder argument the pictures go to "screenshots"; mkpath also creates missing
    // parent folders.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    // Questions are answered Yes once the pictures are taken.
    bool agree = false;
    TGameServices services = DefaultGameServices();
    // Every question box gets mrOk until agree is set, and mrYes afterwards.
    services.BoxAnswer = [&agree](TMsgKind, const QString&, std::uint8_t, bool*) {
        return agree ? mrYes : mrOk;
    };
    TFormGame form(services);
    // A factor (1 to 4) shows every window at it, as the Window size menu
    // does; without one, the game chooses, whatever an earlier run saved.
    form.mWindowSizeClick(argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 4) : AutomaticWindowSize);
    form.Host().Settings().DefaultShowAlphaBlend = false;
    form.Host().Engine().Options.AutomaticSearchSecondMove = false;
    form.show();
    auto save = [&](const QString& name) {
        // Pending paint events run first, so the picture matches the latest state.
        QApplication::processEvents();
        form.grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    // A menu opened below its title, as a click on the menu bar opens it.
    auto menu = [&](const char* name, const QString& picture) {
        // A menu not found by its object name gives no picture.
        auto* m = form.findChild<QMenu*>(QLatin1String(name));
        if (!m) return;
        const QRect title = form.menuBar()->actionGeometry(m->menuAction());
        // The menu's top-left corner is placed at the bottom-left of its title, mapped to screen
        // coordinates.
        m->popup(form.menuBar()->mapToGlobal(title.bottomLeft()));
        QApplication::processEvents();
        m->grab().save(out + QLatin1Char('/') + picture + QStringLiteral(".png"));
        // Hiding it keeps it out of the next picture.
        m->hide();
    };
    // The whole run happens in one callback, 300 ms after the event loop starts.
    QTimer::singleShot(300, &form, [&] {
        save(QStringLiteral("1-start"));
        menu("mGame", QStringLiteral("14-menu-game-no-game"));
        // The zero-delay timer is queued before mNewGameClick, so it fires the next time events
        // are processed and accepts the new-game dialog.
        QTimer::singleShot(0, &form, [&] { form.NewGameDialog().accept(); });
        form.mNewGameClick();
        save(QStringLiteral("2-new-game-paused"));
        menu("mGame", QStringLiteral("15-menu-game-paused"));
        menu("mService", QStringLiteral("15-menu-service-paused"));
        form.Host().ResumeGame();
        save(QStringLiteral("3-before-move"));
        int frame = 0;
        // The renderer's own event pump is kept so the wrapper can call it and it can be put back
        // after the move.
        const auto pump = form.Host().Renderer().ProcessEvents;
        form.Host().Renderer().ProcessEvents = [&] {
            pump();
            // Only the sixth call during the move saves a picture.
            if (++frame == 6) save(QStringLiteral("4-during-move"));
        };
        PlayAMove(form);
        form.Host().Renderer().ProcessEvents = pump;
        save(QStringLiteral("5-after-move"));
        form.Host().Engine().AddScore(20000);
        PlayAMove(form);
        save(QStringLiteral("6-after-level-up"));
        form.Host().ResumeGame();
        // Three bombs are added and the side panel is refreshed so they appear in the picture.
        for (int i = 0; i < 3; ++i) form.Host().Engine().AddBomb();
        form.Host().RefreshSidePanel();
        save(QStringLiteral("6b-bombs-and-bonus"));
        menu("mGame", QStringLiteral("16-menu-game"));
        menu("mService", QStringLiteral("17-menu-service"));
        menu("N4", QStringLiteral("18-menu-help"));
        form.MsgBox().Prepare(
            TMsgKind::Warning,
            QStringLiteral("После использования этой функции с Вашего счета снимется "
                           "140 очков. Вы согласны использовать эту функцию?"),
            mbYes | mbNo, true, false);
        form.MsgBox().show();
        QApplication::processEvents();
        form.MsgBox().grab().save(out + QStringLiteral("/7-message-box.png"));
        // The box already shown is filled again, and processEvents repaints it before the grab.
        form.MsgBox().Prepare(
            TMsgKind::Warning,
            QStringLiteral("На игровом поле ходов больше нет.\r\rВы можете закончить игру "
                           "или попытаться перемешать кубики."),
            mbOK | mbHelp, false, false);
        QApplication::processEvents();
        form.MsgBox().grab().save(out + QStringLiteral("/8-no-moves.png"));
        form.MsgBox().hide();
        auto dialog = [&](QWidget* w, const QString& name) {
            w->show();
            QApplication::processEvents();
            w->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
            w->hide();
        };
        // The dialog is filled from the current settings, engine options and first custom level
        // before it is shown.
        form.OptionsDialog().FillFrom(form.Host().Settings(), form.Host().Engine().Options,
                                      form.Host().Engine().Tables.CustomLevels[0]);
        dialog(&form.OptionsDialog(), QStringLiteral("9-options-general"));
        // Index 1 selects the second page of the options dialog.
        form.OptionsDialog().PageControl->setCurrentIndex(1);
        dialog(&form.OptionsDialog(), QStringLiteral("10-options-style"));
        dialog(&form.NewGameDialog(), QStringLiteral("11-new-game"));
        form.LanguageDialog().FillList();
        dialog(&form.LanguageDialog(), QStringLiteral("12-language"));
        // Shown with results; the player's own come back before they are written.
        const int style = form.Host().Engine().Options.TypeGame;
        // A copy of the player's results is taken before FillResults overwrites the table, and it
        // is restored once both pictures are taken.
        const TResults kept = form.HallOfFame().Results();
        FillResults(form.HallOfFame().Results(), style);
        form.HallOfFame().PrepareHallOfFame(style);
        dialog(&form.HallOfFame(), QStringLiteral("13-hall-of-fame"));
        form.PlayerDialog().PrepareAsk({style, 5000, 2, false}, form.HallOfFame().Results(), 23,
                                       QString());
        dialog(&form.PlayerDialog(), QStringLiteral("14-player"));
        form.HallOfFame().Results() = kept;
        // From here on any question is answered Yes.
        agree = true;
        form.Host().Engine().EndGame();  // no hall-of-fame question in the picture run
        form.close();
    });
    // The event loop runs the timer callback above and returns after the form is closed.
    return app.exec();
}
