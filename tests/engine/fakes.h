// Recording fakes of the engine's three interfaces, and helpers that write a
// field as ten rows of letters ('A' is kind 0, '.' an empty cell).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "tests/support/boards.h"
#include "tests/support/engineaccess.h"

namespace brikolo {

std::string CubsText(const TCubs& cubs);

class TFakeView : public IBoardView {
  public:
    std::vector<std::string> Calls;
    // Runs after a call is recorded; lets a test act while an animation "pumps".
    std::function<void(const std::string&)> OnCall;
    // The field as the model held it when each animation was asked for.
    std::vector<std::string> FieldAtCall;
    const TEngine* Engine = nullptr;
    bool Quiet = false;  // record nothing (soak runs)

    void Record(std::string call);
    std::vector<std::string> Named(const std::string& prefix) const;
    int Count(const std::string& prefix) const { return static_cast<int>(Named(prefix).size()); }

    void DrawField() override { Record("DrawField"); }
    void DrawCell(int x, int y) override;
    void DrawSelectedPair() override { Record("DrawSelectedPair"); }
    void ClearFieldImage() override { Record("ClearFieldImage"); }
    void AnimateSelect(int x, int y) override;
    void AnimateDeselect(int x, int y) override;
    void AnimateReselect(int x1, int y1, int x2, int y2) override;
    void AnimateSwap(int x1, int y1, int x2, int y2) override;
    void AnimateVanish(const TCubs& cells) override { Record("AnimateVanish " + CubsText(cells)); }
    void AnimateAppear(const TCubs& cells) override { Record("AnimateAppear " + CubsText(cells)); }
    void AnimateShiftIn(TNewDirection side, const TCubs& holes, const TCubs& line) override;
    void AnimateRotateColumn(int x, bool down) override;
    void AnimateRotateRow(int y, bool right) override;
    void ReloadSkin() override { Record("ReloadSkin"); }
    void RefreshSidePanel() override { Record("RefreshSidePanel"); }
    void DrawBombs() override { Record("DrawBombs"); }
    void DrawBonus() override { Record("DrawBonus"); }
    void ClearBonus() override { Record("ClearBonus"); }
    void PrepareScoreDisplay() override { Record("PrepareScoreDisplay"); }
    void ShowScoreNow() override { Record("ShowScoreNow"); }
    void ScoreChanged() override { Record("ScoreChanged"); }
    void StartGameTimers() override { Record("StartGameTimers"); }
    void StopGameTimers() override { Record("StopGameTimers"); }
    void ShowGameMessage(int x, int y, const std::string& text, TGameMessageKind kind) override;
    void ClearGameMessages() override { Record("ClearGameMessages"); }
};

class TFakeSounds : public ISoundPlayer {
  public:
    std::vector<std::string> Played;
    TFakeView* Log = nullptr;  // sounds also go into the view's log, to check order
    void Play(std::string_view name) override;
};

class TFakeShell : public IGameShell {
  public:
    bool Paused = false;
    std::vector<std::string> Calls;
    struct TBox {
        TMsgKind Kind;
        std::string Text;
        std::uint8_t Buttons;
        bool Reminder;
    };
    std::vector<TBox> Boxes;
    int Answer = mrYes;                        // what every box answers
    bool TickReminder = false;                 // the player ticks "do not remind"
    std::map<std::string, std::string> Texts;  // language overrides
    std::function<void()> OnBox;
    TFakeView* Log = nullptr;

    void PauseGame() override;
    bool IsPaused() const override { return Paused; }
    void UpdateMenuStates() override { Calls.push_back("UpdateMenuStates"); }
    void ClearSidePanelTexts() override { Calls.push_back("ClearSidePanelTexts"); }
    void SizeBombStrip() override { Calls.push_back("SizeBombStrip"); }
    int ShowMessageBox(TMsgKind kind, const std::string& text, std::uint8_t buttons) override;
    int AskWithReminder(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                        bool& reminder) override;
    void ShowHelpTopic(std::string_view topic) override {
        Calls.push_back("Help " + std::string(topic));
    }
    std::string Text(std::string_view key, std::string_view builtin) override;
};

using testing_support::Rows;
using testing_support::TBoard;

// An engine wired to fakes, with a pinned random source.
class TEngineRig {
  public:
    explicit TEngineRig(std::uint64_t seed = 7);

    TRandom Random;
    TFakeView View;
    TFakeSounds Sounds;
    TFakeShell Shell;
    TEngine Engine;

    // A running game of the given style and level with this field and score;
    // nothing is drawn or resolved.
    void Setup(const TBoard& rows, int kinds = 4, int lineLength = 3, int style = gsClassical,
               int level = 0, int score = 0);
    void SetBoard(const TBoard& rows);
    TBoard Board() const;
    // A left press on the cell, and the release of the button.
    void Click(int x, int y) { Engine.SelectCell(x, y); }
    void Release() { Engine.ExchangeSelected(); }
    void ClearLogs();
    TGameState& State() { return TEngineTestAccess::State(Engine); }
    TGameField& Field() { return TEngineTestAccess::Field(Engine); }
};

std::string BoardText(const TEngine& e);

}  // namespace brikolo

namespace brikolo {
// C and D in a checkerboard: no line, but many moves among C and D.
TBoard CheckerBoard();
// Kinds A..D laid so that no two neighbours match and no exchange forms a line.
TBoard DeadBoard();
// Kinds C..F laid the same way: cubes A and B put on it form lines only
// with each other.
TBoard Filler();
TBoard Put(TBoard b, int x, int y, char kind);
}  // namespace brikolo
