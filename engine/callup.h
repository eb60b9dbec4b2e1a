// The engine's only way up to the view and the shell. Any such call may let
// events through (an animation pumps them between frames, a question waits
// for the player), so another command may run inside it and start, load or
// end a game. Whether the game is still the one the call was made for is
// decided here, after every call, and nowhere else: when it is not, the call
// throws TGameReplaced, and the command that made it stops where it began
// (TEngine::RunCommand).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/interfaces.h"

namespace brikolo {

// Raised after a call up when a command run meanwhile replaced or ended the game.
struct TGameReplaced {};

// Watches the serial of the game in play; it grows whenever a game starts,
// loads or ends.
class TGameWatch {
  public:
    explicit TGameWatch(const std::uint32_t& serial) : Serial_(serial) {}

    template <class Call>
    decltype(auto) operator()(Call&& call) const {
        const std::uint32_t before = Serial_;
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            Check(before);
        } else {
            auto result = call();
            Check(before);
            return result;
        }
    }

  private:
    void Check(std::uint32_t before) const {
        if (Serial_ != before) throw TGameReplaced{};
    }
    const std::uint32_t& Serial_;
};

class TWatchedView final : public IBoardView {
  public:
    TWatchedView(IBoardView& view, const std::uint32_t& serial) : View_(view), Watch_(serial) {}

    void DrawField() override {
        Watch_([&] { View_.DrawField(); });
    }
    void DrawCell(int x, int y) override {
        Watch_([&] { View_.DrawCell(x, y); });
    }
    void DrawSelectedPair() override {
        Watch_([&] { View_.DrawSelectedPair(); });
    }
    void ClearFieldImage() override {
        Watch_([&] { View_.ClearFieldImage(); });
    }
    void AnimateSelect(int x, int y) override {
        Watch_([&] { View_.AnimateSelect(x, y); });
    }
    void AnimateDeselect(int x, int y) override {
        Watch_([&] { View_.AnimateDeselect(x, y); });
    }
    void AnimateReselect(int oldX, int oldY, int newX, int newY) override {
        Watch_([&] { View_.AnimateReselect(oldX, oldY, newX, newY); });
    }
    void AnimateSwap(int x1, int y1, int x2, int y2) override {
        Watch_([&] { View_.AnimateSwap(x1, y1, x2, y2); });
    }
    void AnimateVanish(const TCubs& cells) override {
        Watch_([&] { View_.AnimateVanish(cells); });
    }
    void AnimateAppear(const TCubs& cells) override {
        Watch_([&] { View_.AnimateAppear(cells); });
    }
    void AnimateShiftIn(TNewDirection side, const TCubs& holes, const TCubs& line) override {
        Watch_([&] { View_.AnimateShiftIn(side, holes, line); });
    }
    void AnimateRotateColumn(int x, bool down) override {
        Watch_([&] { View_.AnimateRotateColumn(x, down); });
    }
    void AnimateRotateRow(int y, bool right) override {
        Watch_([&] { View_.AnimateRotateRow(y, right); });
    }
    void ReloadSkin() override {
        Watch_([&] { View_.ReloadSkin(); });
    }
    void RefreshSidePanel() override {
        Watch_([&] { View_.RefreshSidePanel(); });
    }
    void DrawBombs() override {
        Watch_([&] { View_.DrawBombs(); });
    }
    void DrawBonus() override {
        Watch_([&] { View_.DrawBonus(); });
    }
    void ClearBonus() override {
        Watch_([&] { View_.ClearBonus(); });
    }
    void PrepareScoreDisplay() override {
        Watch_([&] { View_.PrepareScoreDisplay(); });
    }
    void ShowScoreNow() override {
        Watch_([&] { View_.ShowScoreNow(); });
    }
    void ScoreChanged() override {
        Watch_([&] { View_.ScoreChanged(); });
    }
    void StartGameTimers() override {
        Watch_([&] { View_.StartGameTimers(); });
    }
    void StopGameTimers() override {
        Watch_([&] { View_.StopGameTimers(); });
    }
    void ShowGameMessage(int x, int y, const std::string& text, TGameMessageKind kind) override {
        Watch_([&] { View_.ShowGameMessage(x, y, text, kind); });
    }
    void ClearGameMessages() override {
        Watch_([&] { View_.ClearGameMessages(); });
    }

  private:
    IBoardView& View_;
    TGameWatch Watch_;
};

class TWatchedShell final : public IGameShell {
  public:
    TWatchedShell(IGameShell& shell, const std::uint32_t& serial) : Shell_(shell), Watch_(serial) {}

    void PauseGame() override {
        Watch_([&] { Shell_.PauseGame(); });
    }
    bool IsPaused() const override {
        return Watch_([&] { return Shell_.IsPaused(); });
    }
    void UpdateMenuStates() override {
        Watch_([&] { Shell_.UpdateMenuStates(); });
    }
    void ClearSidePanelTexts() override {
        Watch_([&] { Shell_.ClearSidePanelTexts(); });
    }
    void SizeBombStrip() override {
        Watch_([&] { Shell_.SizeBombStrip(); });
    }
    int ShowMessageBox(TMsgKind kind, const std::string& text, std::uint8_t buttons) override {
        return Watch_([&] { return Shell_.ShowMessageBox(kind, text, buttons); });
    }
    int AskWithReminder(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                        bool& reminder) override {
        return Watch_([&] { return Shell_.AskWithReminder(kind, text, buttons, reminder); });
    }
    void ShowHelpTopic(std::string_view topic) override {
        Watch_([&] { Shell_.ShowHelpTopic(topic); });
    }
    std::string Text(std::string_view key, std::string_view builtin) override {
        return Watch_([&] { return Shell_.Text(key, builtin); });
    }

  private:
    IGameShell& Shell_;
    TGameWatch Watch_;
};

}  // namespace brikolo
