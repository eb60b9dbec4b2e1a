/*
 * Drives the real main window from a test script. TDrivenHost wraps each animation override in a
 * scope that keeps the animation's name on a stack, and TDrivenForm builds the window around that
 * host through a factory, so the driver can see which animations are running. TGameDriver takes
 * its message-box and file answers from its own fields and sets quick animations with no sleeping.
 * It routes the renderer's event pumping through Pump and answers open dialogs from a 1 ms timer.
 * Fault, ScreenFault and WidgetFault return an empty string when the engine, menus, field image
 * and widget agree; otherwise they return one line per problem.
 */
#include "tests/shell/gamedriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <sstream>

#include "halloffame/gloryform.h"
#include "shell/formabout.h"
#include "shell/formlanguage.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"
#include "tests/support/boards.h"

namespace brikolo::testing_support {

// ---------------------------------------------------------------- the form

void TDrivenHost::AnimateSelect(int x, int y) {
    // The scope pushes the name before the base animation starts and pops it only after the
    // animation returns. Any animation started while this one pumps events therefore sits above
    // it, and Running ends with the innermost one.
    TScope s(*this, "AnimateSelect");
    TGameHost::AnimateSelect(x, y);
}
void TDrivenHost::AnimateDeselect(int x, int y) {
    TScope s(*this, "AnimateDeselect");
    TGameHost::AnimateDeselect(x, y);
}
void TDrivenHost::AnimateReselect(int x1, int y1, int x2, int y2) {
    TScope s(*this, "AnimateReselect");
    TGameHost::AnimateReselect(x1, y1, x2, y2);
}
void TDrivenHost::AnimateSwap(int x1, int y1, int x2, int y2) {
    TScope s(*this, "AnimateSwap");
    TGameHost::AnimateSwap(x1, y1, x2, y2);
}
void TDrivenHost::AnimateVanish(const TCubs& cells) {
    TScope s(*this, "AnimateVanish");
    TGameHost::AnimateVanish(cells);
}
void TDrivenHost::AnimateAppear(const TCubs& cells) {
    TScope s(*this, "AnimateAppear");
    TGameHost::AnimateAppear(cells);
}
void TDrivenHost::AnimateShiftIn(TNewDirection side, const TCubs& holes, const TCubs& line) {
    TScope s(*this, "AnimateShiftIn");
    TGameHost::AnimateShiftIn(side, holes, line);
}
void TDrivenHost::AnimateRotateColumn(int x, bool down) {
    TScope s(*this, "AnimateRotateColumn");
    TGameHost::AnimateRotateColumn(x, down);
}
void TDrivenHost::AnimateRotateRow(int y, bool right) {
    TScope s(*this, "AnimateRotateRow");
    TGameHost::AnimateRotateRow(y, right);
}

// The factory makes the host a TDrivenHost, which is what makes the static_cast of Host() in
// Driven_ valid. The base class is built first, so the host already exists when Driven_ is
// initialised.
TDrivenForm::TDrivenForm(TGameServices services)
    : TFormGame(std::move(services), {},
                [](brikolo::IGameWindow& window, TGameServices s, QStringList args) {
                    return std::make_unique<TDrivenHost>(window, std::move(s), std::move(args));
                }),
      Driven_(static_cast<TDrivenHost*>(&Host())) {}

// Every delay is zero, so no animation pauses between frames, and each scroll value is the step
// per frame.
TAnimationSettings QuickAnimations() {
    TAnimationSettings a;
    a.DelayChangeCubs = 0;
    a.ScrollChangeCubs = 3;  // a swap in 12 frames
    a.DelayDecCubs = 0;
    a.ScrollDecCubs = 2;  // a cut in 5
    a.DelayDownCubs = 0;
    a.ScrollDownCubs = 4;  // a slide in 4
    return a;
}

// ---------------------------------------------------------------- the driver

TGameFolder::TGameFolder(bool fresh) {
    // With keepFolder set, nothing is removed, so the window finds what the last window saved.
    if (!fresh) return;
    // Without the environment variable, or when that folder is missing, nothing is cleared.
    QDir dir(qEnvironmentVariable("BRIKOLO_GAME_DIR"));
    if (dir.path().isEmpty() || !dir.exists()) return;
    // The settings file is named after the test executable; a binary called fade_test would give
    // fade_test.ini.
    const QString ini = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                        QStringLiteral(".ini");
    for (const QString& name : {ini, QStringLiteral("scores.dat"), QStringLiteral("players.dat")})
        dir.remove(name);
    QDir(dir.filePath(QStringLiteral("Save"))).removeRecursively();
}

TGameServices TGameDriver::Services() {
    TGameServices s = DefaultGameServices();
    // Every box text is recorded in order. The reminder is ticked only when the box offers one and
    // TickReminder is set. A box with Yes or No among its buttons gets Answer; any other box gets
    // mrOk.
    s.BoxAnswer = [this](TMsgKind, const QString& text, std::uint8_t buttons, bool* reminder) {
        Boxes.push_back(text);
        if (reminder && TickReminder) *reminder = true;
        return buttons & (mbYes | mbNo) ? Answer : mrOk;
    };
    s.FileAnswer = [this](bool, const QString&) { return FileChoice; };
    return s;
}

// Folder_ is declared before Form, so the folder is cleared before the window starts and reads its
// settings.
TGameDriver::TGameDriver(std::uint64_t seed, bool keepFolder)
    : Folder_(!keepFolder), Form(Services()) {
    Form.Host().Settings().DefaultShowAlphaBlend = false;
    Form.Host().Settings().Animation = QuickAnimations();
    // The renderer gets its own copy of the quick settings. Sleep does nothing, so frames never
    // wait, and every event pump goes through Pump, where FireDuring and OnPump hook in.
    Form.Host().Renderer().Settings = Form.Host().Settings().Animation;
    Form.Host().Renderer().Sleep = [](int) {};
    Form.Host().Renderer().ProcessEvents = [this] { Pump(); };
    // The seed is set before the random source is pinned.
    Form.Host().Random().Seed(seed);
    Form.Host().Random().Pin(true);
    Form.Host().Engine().Options.WhatShowNewField = 0;
    // Timers keep firing inside a modal dialog's own event loop, so this 1 ms poll reaches dialogs
    // while they block the script.
    Answerer_.setInterval(1);
    QObject::connect(&Answerer_, &QTimer::timeout, [this] { AnswerDialogs(); });
    Answerer_.start();
    Form.show();
}

TGameDriver::~TGameDriver() {
    Answerer_.stop();
    // A game still running would ask before the window goes.
    Answer = mrYes;
}

// Answers at most one dialog per tick, checked in a fixed order. The return after each branch
// means a dialog opened behind another one waits for a later tick. Each counter tells how many
// ticks found that dialog open.
void TGameDriver::AnswerDialogs() {
    if (Form.PlayerDialog().isVisible()) {
        ++PlayerDialogs;
        if (EnterResult) {
            // The name is typed into the combo box, and the dialog's own OK handler is then
            // called, as a click would do.
            Form.PlayerDialog().cbPlayerName->setEditText(PlayerName);
            Form.PlayerDialog().butOkClick();
        } else {
            Form.PlayerDialog().reject();
        }
        return;
    }
    if (Form.HallOfFame().isVisible()) {
        ++GloryDialogs;
        if (OnGlory) OnGlory(Form.HallOfFame());
        Form.HallOfFame().reject();
        return;
    }
    if (Form.NewGameDialog().isVisible()) {
        ++NewGameDialogs;
        // A negative style cancels; any other value is selected and the dialog accepted.
        if (NewGameStyle < 0) {
            Form.NewGameDialog().reject();
        } else {
            Form.NewGameDialog().Select(NewGameStyle);
            Form.NewGameDialog().accept();
        }
        return;
    }
    if (Form.OptionsDialog().isVisible()) {
        ++OptionsDialogs;
        if (ChangeOptions) ChangeOptions(*&Form.OptionsDialog());
        if (AcceptOptions)
            Form.OptionsDialog().butOk->click();
        else
            Form.OptionsDialog().reject();
        return;
    }
    if (Form.LanguageDialog().isVisible()) {
        ++LanguageDialogs;
        const auto& entries = Form.LanguageDialog().Entries();
        // The last entry whose file name matches LanguageFile wins; with no match, row stays -1
        // and the dialog is cancelled.
        int row = -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].FileName() == LanguageFile) row = static_cast<int>(i);
        if (row < 0) {
            Form.LanguageDialog().reject();
        } else {
            Form.LanguageDialog().lbLanguages->setCurrentRow(row);
            Form.LanguageDialog().butOk->click();
        }
        return;
    }
    if (&Form.AboutBox() && Form.AboutBox().isVisible()) {
        ++AboutDialogs;
        Form.AboutBox().accept();
    }
}

// Arms a one-shot command. Resetting the pump count and Fired_ lets a new call replace an earlier,
// unfired one.
void TGameDriver::FireDuring(const std::string& animation, int frame,
                             std::function<void()> command) {
    FireAnimation_ = animation;
    FireFrame_ = frame;
    FireCommand_ = std::move(command);
    TargetPumps_ = 0;
    Fired_ = false;
}

void TGameDriver::Pump() {
    ++Pumps_;
    if (OnPump) OnPump();
    // Only pumps made while the innermost running animation's name begins with the prefix are
    // counted (rfind at position 0). With frame 3, the command fires on the third such pump.
    if (FireCommand_ && !Fired_ && !Form.Running().empty() &&
        Form.Running().back().rfind(FireAnimation_, 0) == 0 && ++TargetPumps_ >= FireFrame_) {
        Fired_ = true;
        // The command is taken out and cleared before it runs, so a pump nested inside the command
        // cannot fire it a second time.
        const auto command = std::move(FireCommand_);
        FireCommand_ = nullptr;
        command();
    }
    QCoreApplication::processEvents();
}

void TGameDriver::Press(int x, int y, Qt::MouseButton button) {
    // Cells are 32 pixels wide and counted from 1, and the press lands on the cell's centre: cell
    // (3,2) is pressed at (80,48).
    QTest::mousePress(&Part(Form, "imageGame"), button, {},
                      QPoint((x - 1) * 32 + 16, (y - 1) * 32 + 16));
}

void TGameDriver::Release(int x, int y, Qt::MouseButton button) {
    QTest::mouseRelease(&Part(Form, "imageGame"), button, {},
                        QPoint((x - 1) * 32 + 16, (y - 1) * 32 + 16));
}

// Each cell gets a full press and release, so the exchange is made by two separate clicks.
void TGameDriver::Exchange(int x1, int y1, int x2, int y2) {
    Press(x1, y1);
    Release(x1, y1);
    Press(x2, y2);
    Release(x2, y2);
}

std::optional<TGameDriver::TMove> TGameDriver::FindLegalMove(
    int start, const std::function<bool(const TMove&)>& keep) {
    TEngine& e = Form.Host().Engine();
    if (!e.Field().Exists()) return std::nullopt;
    const int need = e.State().LineLength - 1;
    // Visits each of the 100 cells once, starting at start and wrapping: start 95 checks 95 to 99,
    // then 0 to 94. Cell 23 is x 4, y 3.
    for (int i = 0; i < 100; ++i) {
        const int cell = (start + i) % 100;
        const int x = cell % 10 + 1, y = cell / 10 + 1;
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
            if (x + dx > 10 || y + dy > 10) continue;
            // Swapping two cells of one kind changes nothing, so such pairs are skipped.
            if (e.GetCell(x, y) == e.GetCell(x + dx, y + dy)) continue;
            const TMove m{x, y, x + dx, y + dy};
            // The move counts when TryExchange returns at least LineLength minus one and keep, if
            // given, accepts it.
            if (e.TryExchange(x, y, x + dx, y + dy) >= need && (!keep || keep(m))) return m;
        }
    }
    return std::nullopt;
}

std::pair<int, int> TGameDriver::LinesOf(const TMove& m) {
    // The array is 11 wide so that coordinates 1 to 10 index it directly; row and column 0 are
    // never read.
    int cells[11][11];
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) cells[x][y] = Form.Host().Engine().GetCell(x, y);
    std::swap(cells[m.x1][m.y1], cells[m.x2][m.y2]);
    int across = 0, down = 0;
    // After the swap, each moved cell extends its run left, right, up and down over cells of its
    // own kind. The results are the longest across and down runs over both cells; three of a kind
    // at x 3 to 5 through a moved cell at x 4 gives 3 across.
    for (auto [x, y] : {std::pair{m.x1, m.y1}, std::pair{m.x2, m.y2}}) {
        const int k = cells[x][y];
        int l = x, r = x, u = y, d = y;
        while (l > 1 && cells[l - 1][y] == k) --l;
        while (r < 10 && cells[r + 1][y] == k) ++r;
        while (u > 1 && cells[x][u - 1] == k) --u;
        while (d < 10 && cells[x][d + 1] == k) ++d;
        across = std::max(across, r - l + 1);
        down = std::max(down, d - u + 1);
    }
    return {across, down};
}

void TGameDriver::NewGame(int style) {
    // The style is stored before the menu fires, so AnswerDialogs selects it when the new-game
    // dialog shows.
    NewGameStyle = style;
    Action(Form, "mNewGame").trigger();
}

void TGameDriver::Resume() {
    // A click is made only while the game is paused.
    if (Form.Host().IsPaused()) QTest::mouseClick(&Part(Form, "imageBG1"), Qt::LeftButton);
}

void TGameDriver::SetBombs(int n) {
    TEngineTestAccess::State(Form.Host().Engine()).Bombs = n;
    TEngineTestAccess::Renew(Form.Host().Engine());
    Form.Host().DrawBombs();
}

void TGameDriver::Settle(int rounds) {
    // Each round is one processEvents pass, so work posted during a round runs in the next one.
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

std::string TGameDriver::BoardText() {
    return testing_support::BoardText(TEngineTestAccess::Field(Form.Host().Engine())) + '\n';
}

void TGameDriver::SetBoard(const std::vector<std::string>& rows) {
    PutBoard(TEngineTestAccess::Field(Form.Host().Engine()), rows);
    // The field is drawn again so the picture matches the rows just put in.
    Form.Host().DrawField();
}

namespace {

// The longest run of one kind across or down.
int LongestRun(const TEngine& e) {
    int longest = 0;
    for (int a = 1; a <= 10; ++a)
        for (bool columns : {true, false}) {
            // The kind starts at -1 so that the first cell of each line starts a run of 1. Runs of
            // empty cells are counted but never recorded as longest.
            int run = 0, kind = -1;
            for (int b = 1; b <= 10; ++b) {
                const int k = columns ? e.GetCell(a, b) : e.GetCell(b, a);
                run = k == kind ? run + 1 : 1;
                kind = k;
                if (k != EmptyCell) longest = std::max(longest, run);
            }
        }
    return longest;
}

}  // namespace

// Collects every inconsistency as one line, so an empty result means none was found.
std::string TGameDriver::Fault(int settledLength) {
    std::ostringstream f;
    const TEngine& e = Form.Host().Engine();
    const TGameState& s = e.State();
    if (e.MoveInProgress()) f << "a move is still being resolved\n";
    const bool field = e.Field().Exists();
    // A running game must have a field, and a game that is not running must have none.
    if (s.GameRunning != field)
        f << "GameRunning " << s.GameRunning << " but field " << field << '\n';
    if (s.GameRunning) {
        const TArOneGames& table = e.Tables.ForStyle(s.Style);
        if (s.LevelCount != static_cast<int>(table.size()))
            f << "LevelCount " << s.LevelCount << " for a table of " << table.size() << '\n';
        if (s.Level < 0 || s.Level >= static_cast<int>(table.size())) {
            f << "level " << s.Level << " outside the style\n";
        } else {
            const TOneGame& g = table[static_cast<std::size_t>(s.Level)];
            // The level's kinds and line length must equal its table entry, clamped to 2 to
            // MaxKinds and 2 to FieldWidth.
            if (s.Kinds != std::clamp(g.Kinds, 2, MaxKinds) ||
                s.LineLength != std::clamp(g.LineLength, 2, FieldWidth))
                f << "level " << s.Level << " plays " << s.Kinds << " kinds, lines of "
                  << s.LineLength << "; its task says " << g.Kinds << ", " << g.LineLength << '\n';
        }
        // In a running game every cell is filled, and every kind is below Kinds.
        for (int y = 1; y <= 10; ++y)
            for (int x = 1; x <= 10; ++x) {
                const int k = e.GetCell(x, y);
                if (k == EmptyCell)
                    f << "empty cell " << x << ',' << y << '\n';
                else if (k >= s.Kinds)
                    f << "kind " << k << " at " << x << ',' << y << " beyond " << s.Kinds
                      << " kinds\n";
            }
        if (s.Bombs < 0 || s.Bombs > e.MaxBombs()) f << "bombs " << s.Bombs << '\n';
        // With settledLength 3, a run of 3 or more anywhere on the field is reported.
        if (settledLength > 0 && LongestRun(e) >= settledLength)
            f << "a line of " << LongestRun(e) << " is left on a field settled with lines of "
              << settledLength << '\n';
    } else if (s.Bombs != 0) {
        f << "bombs without a game\n";
    }
    if (e.GetScore() < 0 || e.GetScore() > MaxScore) f << "score " << e.GetScore() << '\n';

    // The menus follow the pause, the field and the colour setting.
    const bool paused = Form.Host().IsPaused();
    // Reports each action whose enabled state differs from the expected one.
    auto menu = [&f](const QAction* a, bool want) {
        if (a->isEnabled() != want)
            f << a->objectName().toStdString() << (want ? " disabled\n" : " enabled\n");
    };
    menu(&Action(Form, "mNewGame"), !paused);
    menu(&Action(Form, "mSave"), field);
    menu(&Action(Form, "mGameOver"), field);
    menu(&Action(Form, "mMix"), !paused && field);
    menu(&Action(Form, "mBuyBomb"), field);
    menu(&Action(Form, "mMixSkin"), field && Form.Host().Settings().DefaultRandomSequenceCubes);
    for (QAction* a : {&Action(Form, "mLoad"), &Action(Form, "mOptions"), &Action(Form, "mPause"),
                       &Action(Form, "mLanguage"), &Action(Form, "mGlory")})
        menu(a, true);
    // The pause panel must be shown exactly when the game is paused.
    if (Part(Form, "Panel2").isHidden() == paused) f << "pause panel shown " << !paused << '\n';
    int checked = 0;
    // Exactly one cube-set item may be checked, the one at Skins().Index(), and the Skin setting
    // must agree with that index.
    for (int i = 0; i < SkinCount; ++i) {
        const bool on = SkinItems(Form)[static_cast<std::size_t>(i)]->isChecked();
        checked += on;
        if (on != (i == Form.Host().Skins().Index()))
            f << "skin item " << i << " checked " << on << '\n';
    }
    if (checked != 1) f << checked << " skin items checked\n";
    if (Form.Host().Settings().Skin != Form.Host().Skins().Index())
        f << "skin setting differs from the set\n";
    // The timers run only where allowed, and only while something moves:
    // stopped, they leave no digit rolling and no message fading.
    const TGameHost& host = Form.Host();
    // A timer may run only in a running game with its setting on. While digits roll or messages
    // show, it must be running.
    const bool scoreTimer = s.GameRunning && host.Settings().AnimationScore;
    const bool msgTimer = s.GameRunning && host.Settings().ShowGameMsg;
    if (host.ScoreTimer().isActive() && !scoreTimer) f << "score timer runs\n";
    if (scoreTimer && !host.ScoreTimer().isActive() && host.ScoreRolling())
        f << "score timer stopped while the digits roll\n";
    if (host.MessageTimer().isActive() && !msgTimer) f << "message timer runs\n";
    if (msgTimer && !host.MessageTimer().isActive() && host.MessagesShown() > 0)
        f << "message timer stopped while " << host.MessagesShown() << " messages show\n";
    return f.str();
}

// Draws the model again into a fresh renderer at the shown scale with the shown cube strip, then
// compares the two images cell by cell.
std::string TGameDriver::ScreenFault() {
    const TGameField& model = Form.Host().Engine().Field();
    const int k = Form.Host().Renderer().Scale();
    TBoardRenderer probe(&model, k);
    probe.Sleep = nullptr;
    probe.ProcessEvents = nullptr;
    probe.SkinStrip().LoadFromImage(Form.Host().Renderer().SkinStrip().Image());
    probe.DrawField();
    const QImage& shown = Form.Host().Renderer().FieldImage().Image();
    const QImage& drawn = probe.FieldImage().Image();
    if (shown.size() != drawn.size() || shown.format() != drawn.format())
        return "the field image changed its size or format\n";
    std::ostringstream f;
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x) {
            // The two selected cells are skipped.
            if ((x == model.FirstX && y == model.FirstY) ||
                (x == model.SecondX && y == model.SecondY))
                continue;
            // Cells are 32 pixels times the scale; at scale 2, cell (2,1) is the square at (64,0)
            // with sides of 64.
            const QRect r((x - 1) * 32 * k, (y - 1) * 32 * k, 32 * k, 32 * k);
            if (shown.copy(r) != drawn.copy(r)) f << "cell " << x << ',' << y << " differs\n";
        }
    return f.str();
}

std::string TGameDriver::WidgetFault() {
    // Both images are converted to RGB32, so a difference only in format is not reported.
    const QImage grabbed =
        Part(Form, "imageGame").grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage image =
        Form.Host().Renderer().FieldImage().Image().convertToFormat(QImage::Format_RGB32);
    if (grabbed.size() != image.size()) return "the field widget has another size\n";
    return grabbed == image ? std::string() : "the field widget shows another picture\n";
}

QStringList InstallShippedLanguages(const QString& languageDir) {
    QDir().mkpath(languageDir);
    QStringList names;
    const QDir source(QStringLiteral(BRIKOLO_LANGUAGE_SOURCE_DIR));
    for (const QString& name : source.entryList({QStringLiteral("*.lng")}, QDir::Files)) {
        // An existing copy is removed first because QFile::copy does not overwrite a file.
        // languageDir is joined without a separator, so it must end with one. Only the names that
        // were copied are returned.
        QFile::remove(languageDir + name);
        if (QFile::copy(source.filePath(name), languageDir + name)) names << name;
    }
    return names;
}

}  // namespace brikolo::testing_support
