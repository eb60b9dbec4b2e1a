// Do-nothing implementations of the engine's interfaces, to derive from
// where only a few calls matter (tools, benchmarks, tests).
#pragma once

#include "engine/interfaces.h"

namespace brikolo {

// Every drawing and animation call does nothing, so the engine can run with no display; a derived
// class overrides only the calls it wants to watch.
class TNullBoardView : public IBoardView {
  public:
    void DrawField() override {}
    void DrawCell(int, int) override {}
    void DrawSelectedPair() override {}
    void ClearFieldImage() override {}
    void AnimateSelect(int, int) override {}
    void AnimateDeselect(int, int) override {}
    void AnimateReselect(int, int, int, int) override {}
    void AnimateSwap(int, int, int, int) override {}
    void AnimateVanish(const TCubs&) override {}
    void AnimateAppear(const TCubs&) override {}
    void AnimateShiftIn(TNewDirection, const TCubs&, const TCubs&) override {}
    void AnimateRotateColumn(int, bool) override {}
    void AnimateRotateRow(int, bool) override {}
    void ReloadSkin() override {}
    void RefreshSidePanel() override {}
    void DrawBombs() override {}
    void DrawBonus() override {}
    void ClearBonus() override {}
    void PrepareScoreDisplay() override {}
    void ShowScoreNow() override {}
    void ScoreChanged() override {}
    void StartGameTimers() override {}
    void StopGameTimers() override {}
    void ShowGameMessage(int, int, const std::string&, TGameMessageKind) override {}
    void ClearGameMessages() override {}
};

class TNullSounds : public ISoundPlayer {
  public:
    // Plays nothing.
    void Play(std::string_view) override {}
};

// Answers every question with Yes and every message with OK; pauses when
// asked and stays paused until told otherwise.
class TAgreeingShell : public IGameShell {
  public:
    // Public, so a test can set or clear the pause directly.
    bool Paused = false;
    void PauseGame() override { Paused = true; }
    bool IsPaused() const override { return Paused; }
    void UpdateMenuStates() override {}
    void ClearSidePanelTexts() override {}
    void SizeBombStrip() override {}
    // OK whatever buttons are offered.
    int ShowMessageBox(TMsgKind, const std::string&, std::uint8_t) override { return mrOk; }
    // Always Yes; the reminder flag is left as given.
    int AskWithReminder(TMsgKind, const std::string&, std::uint8_t, bool&) override {
        return mrYes;
    }
    void ShowHelpTopic(std::string_view) override {}
    // The built-in text is returned unchanged, so "###" stays in place for the engine to replace.
    std::string Text(std::string_view, std::string_view builtin) override {
        return std::string(builtin);
    }
};

}  // namespace brikolo
