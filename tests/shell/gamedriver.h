// The real main window played by a script: a pinned random source, no pauses
// between frames, every dialog and question answered by the script, and the
// checks of what must hold whenever no move is being resolved.
#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/formgame.h"
#include "tests/shell/formparts.h"
#include "tests/support/engineaccess.h"

class QSpinBox;

namespace brikolo {

namespace testing_support {

// The game behind the window, telling which animations are running.
class TDrivenHost : public TGameHost {
  public:
    using TGameHost::TGameHost;

    // Names of the animations on the stack, innermost last.
    std::vector<std::string> Running;

    void AnimateSelect(int x, int y) override;
    void AnimateDeselect(int x, int y) override;
    void AnimateReselect(int x1, int y1, int x2, int y2) override;
    void AnimateSwap(int x1, int y1, int x2, int y2) override;
    void AnimateVanish(const TCubs& cells) override;
    void AnimateAppear(const TCubs& cells) override;
    void AnimateShiftIn(TNewDirection side, const TCubs& holes, const TCubs& line) override;
    void AnimateRotateColumn(int x, bool down) override;
    void AnimateRotateRow(int y, bool right) override;

  private:
    // Keeps the name on the stack while the animation runs.
    struct TScope {
        TDrivenHost& Host;
        TScope(TDrivenHost& h, const char* name) : Host(h) { Host.Running.emplace_back(name); }
        ~TScope() { Host.Running.pop_back(); }
    };
};

// The main window around a TDrivenHost.
class TDrivenForm : public TFormGame {
  public:
    explicit TDrivenForm(TGameServices services);
    const std::vector<std::string>& Running() const { return Driven_->Running; }

  private:
    TDrivenHost* Driven_;
};

// Fast animation steps: a few frames each, no pause between them.
TAnimationSettings QuickAnimations();

// Clears the game's folder of what an earlier window left (settings, results,
// saved games) before the next one starts, unless asked to keep it.
struct TGameFolder {
    explicit TGameFolder(bool fresh);
};

class TGameDriver {
  public:
    // keepFolder: the window starts with what the last one saved, as after a
    // restart of the program.
    explicit TGameDriver(std::uint64_t seed, bool keepFolder = false);
    ~TGameDriver();
    TGameDriver(const TGameDriver&) = delete;
    TGameDriver& operator=(const TGameDriver&) = delete;

  private:
    TGameFolder Folder_;

  public:
    // ---- how the script answers; made before the window, which asks to its end ----
    std::vector<QString> Boxes;  // every message box text, in order
    int Answer = mrYes;          // to questions; plain boxes get OK
    bool TickReminder = false;   // ticks "do not remind" where offered
    QString FileChoice;          // the file dialogs' answer; empty cancels

    TDrivenForm Form;
    TEngine& Engine() { return Form.Host().Engine(); }

    int NewGameStyle = gsClassical;  // -1 cancels the new-game dialog
    bool EnterResult = false;        // a qualifying result is entered, not declined
    QString LanguageFile;            // the language dialog's choice; empty cancels
    // The name a result is entered under.
    QString PlayerName = QStringLiteral("Soak");
    // Runs on the hall of fame when it shows, before it is closed.
    std::function<void(TFormGlory&)> OnGlory;
    bool AcceptOptions = true;
    std::function<void(TFormOptions&)> ChangeOptions;  // runs on the open options dialog
    int PlayerDialogs = 0, GloryDialogs = 0, NewGameDialogs = 0, OptionsDialogs = 0,
        LanguageDialogs = 0, AboutDialogs = 0;

    // ---- firing a command from inside the event pumping of an animation ----
    // The command runs once, on the frame-th pump of the first animation
    // whose name begins with `animation`.
    void FireDuring(const std::string& animation, int frame, std::function<void()> command);
    bool Fired() const { return Fired_; }
    int Pumps() const { return Pumps_; }
    // Runs inside every pump, before the events are processed.
    std::function<void()> OnPump;

    // ---- the player ----
    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    // An exchange of two cells by the mouse, as the player makes it.
    void Exchange(int x1, int y1, int x2, int y2);
    // A move that cuts a line; none when the field has none.
    struct TMove {
        int x1, y1, x2, y2;
    };
    // The first legal move from cell `start` on that `keep` accepts.
    std::optional<TMove> FindLegalMove(int start = 0,
                                       const std::function<bool(const TMove&)>& keep = {});
    // The longest lines across and down that the move makes through its cells.
    std::pair<int, int> LinesOf(const TMove& m);
    void NewGame(int style);  // through the menu, the dialog answered
    void Resume();            // a click on the pause panel
    void SetBombs(int n);
    // Lets pending events run (timers, deferred work).
    void Settle(int rounds = 3);

    // ---- what must hold ----
    // Empty when the engine, the menus and the side are consistent; otherwise
    // what is wrong. settledLength: the line length the field was last
    // settled with (no line of it may be left).
    std::string Fault(int settledLength = 0);
    // Empty when the field image shows the model cube for cube (cells in the
    // selection are left out: they show a zoom).
    std::string ScreenFault();
    // Empty when the field widget on screen shows the field image.
    std::string WidgetFault();
    // The field as ten rows of letters ('A' kind 0, '.' empty).
    std::string BoardText();
    // Puts the rows of letters on the field and draws it.
    void SetBoard(const std::vector<std::string>& rows);

  private:
    TGameServices Services();
    void AnswerDialogs();
    void Pump();
    QTimer Answerer_;
    std::string FireAnimation_;
    int FireFrame_ = 0;
    int TargetPumps_ = 0;
    std::function<void()> FireCommand_;
    bool Fired_ = false;
    int Pumps_ = 0;
};

// Copies the shipped language files into the game's folder; their names.
QStringList InstallShippedLanguages(const QString& languageDir);

}  // namespace testing_support
}  // namespace brikolo
