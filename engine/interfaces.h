// What the engine asks of the layers above it. The engine never draws, plays
// or asks by itself; the presentation and the shell implement these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/types.h"

namespace brikolo {

// What a floating game message tells; the presentation gives each its colour.
enum class TGameMessageKind : std::uint8_t {
    LongCut,    // a bomb, or points instead, for a cut longer than a line
    BonusStep,  // the points of a bonus step met
};

class IBoardView {
  public:
    virtual ~IBoardView() = default;

    virtual void DrawField() = 0;
    virtual void DrawCell(int x, int y) = 0;
    virtual void DrawSelectedPair() = 0;
    virtual void ClearFieldImage() = 0;  // black, no field
    virtual void AnimateSelect(int x, int y) = 0;
    virtual void AnimateDeselect(int x, int y) = 0;
    virtual void AnimateReselect(int oldX, int oldY, int newX, int newY) = 0;
    virtual void AnimateSwap(int x1, int y1, int x2, int y2) = 0;
    virtual void AnimateVanish(const TCubs& cells) = 0;
    virtual void AnimateAppear(const TCubs& cells) = 0;
    virtual void AnimateShiftIn(TNewDirection side, const TCubs& holes, const TCubs& line) = 0;
    virtual void AnimateRotateColumn(int x, bool down) = 0;
    virtual void AnimateRotateRow(int y, bool right) = 0;

    // Side panel, score display and floating messages.
    virtual void ReloadSkin() = 0;  // the current cube set loaded again
    virtual void RefreshSidePanel() = 0;
    virtual void DrawBombs() = 0;
    virtual void DrawBonus() = 0;
    virtual void ClearBonus() = 0;
    virtual void PrepareScoreDisplay() = 0;
    virtual void ShowScoreNow() = 0;  // digits drawn at once, no rolling
    virtual void ScoreChanged() = 0;
    virtual void StartGameTimers() = 0;  // score animation reset, timers as settings allow
    virtual void StopGameTimers() = 0;
    // Rises from the corner of cell (x, y).
    virtual void ShowGameMessage(int x, int y, const std::string& text, TGameMessageKind kind) = 0;
    virtual void ClearGameMessages() = 0;
};

class ISoundPlayer {
  public:
    virtual ~ISoundPlayer() = default;
    // Asynchronous; the player itself honours the Sound setting.
    virtual void Play(std::string_view resourceName) = 0;
};

enum class TMsgKind : std::uint8_t { Information = 0, Error = 1, Question = 2, Warning = 3 };

// Button flags and results of the game's message box.
constexpr std::uint8_t mbOK = 0x01;
constexpr std::uint8_t mbCancel = 0x02;
constexpr std::uint8_t mbYes = 0x04;
constexpr std::uint8_t mbNo = 0x08;
constexpr std::uint8_t mbHelp = 0x20;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrHelp = 3;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

class IGameShell {
  public:
    virtual ~IGameShell() = default;

    virtual void PauseGame() = 0;
    virtual bool IsPaused() const = 0;
    virtual void UpdateMenuStates() = 0;
    virtual void ClearSidePanelTexts() = 0;
    virtual void SizeBombStrip() = 0;
    virtual int ShowMessageBox(TMsgKind kind, const std::string& text, std::uint8_t buttons) = 0;
    virtual int AskWithReminder(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                                bool& reminder) = 0;
    virtual void ShowHelpTopic(std::string_view topic) = 0;
    // The language text of a key of section Messages, or the built-in one.
    virtual std::string Text(std::string_view key, std::string_view builtin) = 0;
};

}  // namespace brikolo
