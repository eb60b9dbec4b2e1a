// A console game on the real engine, for developers: the board is printed
// as letters after every command.
#include <iostream>
#include <sstream>

#include "engine/engine.h"
#include "engine/nullview.h"

namespace {

using namespace brikolo;

// Tells what the animations would show.
struct TTextView : TNullBoardView {
    // Prints only how many cubes were cut, not where.
    void AnimateVanish(const TCubs& cells) override {
        std::cout << "  cut " << cells.size() << " cubes\n";
    }
    void ShowGameMessage(int, int, const std::string& text, TGameMessageKind) override {
        std::cout << "  " << text << '\n';
    }
};

using TQuiet = TNullSounds;

struct TConsoleShell : IGameShell {
    bool paused = false;
    // main clears this flag before every command, so a pause lasts only until the next input.
    void PauseGame() override { paused = true; }
    bool IsPaused() const override { return paused; }
    void UpdateMenuStates() override {}
    void ClearSidePanelTexts() override {}
    void SizeBombStrip() override {}
    int ShowMessageBox(TMsgKind, const std::string& text, std::uint8_t) override {
        std::cout << "  [" << text << "]\n";
        return mrOk;
    }
    int AskWithReminder(TMsgKind, const std::string& text, std::uint8_t, bool&) override {
        std::cout << "  " << text << " (y/n) ";
        std::string answer;
        std::getline(std::cin, answer);
        // Only an answer starting with y or Y counts as yes; empty input or end of input counts as
        // no.
        return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y') ? mrYes : mrNo;
    }
    void ShowHelpTopic(std::string_view) override {}
    // Ignores the lookup key and always returns the built-in text.
    std::string Text(std::string_view, std::string_view builtin) override {
        return std::string(builtin);
    }
};

void Print(const TEngine& e) {
    std::cout << "\n    1 2 3 4 5 6 7 8 9 10\n";
    for (int y = 1; y <= 10; ++y) {
        // Pads single-digit row numbers so the columns line up with row 10.
        std::cout << (y < 10 ? " " : "") << y << "  ";
        // Cell values print as letters: 0 as A, 2 as C.
        for (int x = 1; x <= 10; ++x) std::cout << char('A' + e.GetCell(x, y)) << ' ';
        std::cout << '\n';
    }
    const TLevelTask t = e.LevelTask();
    std::cout << "score " << e.GetScore() << "  level " << t.LevelShown << "  to go "
              << t.PointsLeft << "  bombs " << e.State().Bombs << "\n> " << std::flush;
}

}  // namespace

int main() {
    TTextView view;
    TQuiet sounds;
    TConsoleShell shell;
    TRandom random;
    random.ReseedFromClock();
    TEngine engine(view, sounds, shell, random);
    engine.Options.AutomaticSearchSecondMove = false;
    engine.Options.WhatShowNewField = 0;
    engine.StartNewGame();
    std::cout << "x1 y1 x2 y2: exchange, b x y: bomb, m: shuffle, q: quit\n";
    for (;;) {
        shell.paused = false;
        Print(engine);
        std::string line;
        if (!std::getline(std::cin, line) || line == "q") break;
        std::istringstream in(line);
        if (line == "m") {
            engine.Shuffle();
            continue;
        }
        // Bomb command: the leading b is read into a char and discarded; if the numbers fail to
        // parse, FireBombAt gets 0, 0.
        if (line.rfind("b ", 0) == 0) {
            char b;
            int x = 0, y = 0;
            in >> b >> x >> y;
            engine.FireBombAt(x, y);
            continue;
        }
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Lines without four numbers are ignored and the board is printed again.
        if (!(in >> x1 >> y1 >> x2 >> y2)) continue;
        // Both cells are selected, then exchanged; a non-zero FirstX afterwards means a selection
        // is still held.
        engine.SelectCell(x1, y1);
        engine.SelectCell(x2, y2);
        engine.ExchangeSelected();
        if (engine.Field().FirstX != 0) {
            // Not a move: drop the selection so the next command starts afresh.
            engine.SelectCell(engine.Field().FirstX, engine.Field().FirstY);
            std::cout << "  that exchange forms no line\n";
        }
    }
    return 0;
}
