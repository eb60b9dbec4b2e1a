// A message box that records what it was asked and answers as told.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/interfaces.h"

namespace brikolo {

// Every message box call appends a TBox to Boxes and returns Answer, and Text serves overrides
// from Texts. Tests can therefore set the replies beforehand and check afterwards what was asked.
class TFakeShell : public IGameShell {
  public:
    struct TBox {
        TMsgKind Kind;
        std::string Text;
        std::uint8_t Buttons;
        // True only for boxes raised through AskWithReminder.
        bool WithReminder;
    };
    std::vector<TBox> Boxes;
    std::vector<std::string> HelpTopics;
    // Returned by both message box calls; it is mrYes unless a test sets it.
    int Answer = mrYes;
    // Copied into the caller's reminder flag on every AskWithReminder call.
    bool TickReminder = false;
    std::map<std::string, std::string> Texts;

    void PauseGame() override {}
    bool IsPaused() const override { return false; }
    void UpdateMenuStates() override {}
    void ClearSidePanelTexts() override {}
    void SizeBombStrip() override {}
    int ShowMessageBox(TMsgKind kind, const std::string& text, std::uint8_t buttons) override {
        Boxes.push_back({kind, text, buttons, false});
        return Answer;
    }
    int AskWithReminder(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                        bool& reminder) override {
        Boxes.push_back({kind, text, buttons, true});
        reminder = TickReminder;
        return Answer;
    }
    void ShowHelpTopic(std::string_view topic) override { HelpTopics.emplace_back(topic); }
    std::string Text(std::string_view key, std::string_view builtin) override {
        const auto it = Texts.find(std::string(key));
        // A key absent from Texts falls back to the builtin wording.
        return it != Texts.end() ? it->second : std::string(builtin);
    }
};

}  // namespace brikolo
