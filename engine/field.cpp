// The field, the game state and the start and end of a game.
#include <algorithm>

#include "engine/engine.h"
#include "engine/messages.h"

namespace brikolo {

namespace {

// Where cell (x, y), counted from 1, lies in the field's rows.
std::size_t CellIndex(const TGameField& field, int x, int y) {
    // Rows are stored one after another: with Width 10, cell (3, 2) lands at (2-1)*10 + (3-1) =
    // 12. Callers check the bounds before asking.
    return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(field.Width) +
           static_cast<std::size_t>(x - 1);
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view value) {
    std::string out;
    // An empty pattern would match at every position without advancing, so the text comes back
    // unchanged.
    if (pattern.empty()) return std::string(text);
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(pattern, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(value);
        // The search resumes past the inserted hit, so replaced text is never matched again: "aa"
        // in "aaa" with value "b" gives "ba".
        pos = hit + pattern.size();
    }
    // The tail after the last hit, or the whole text when nothing matched.
    out.append(text.substr(pos));
    return out;
}

TEngine::TEngine(IBoardView& view, ISoundPlayer& sounds, IGameShell& shell, TRandom& random)
    : Tables(BuildLevelTables()),
      View_(view, GameSerial_),
      Sounds_(sounds),
      Shell_(shell, GameSerial_),
      Random_(random) {
    // The first level of the chosen style is loaded before the score and bonus guards take their
    // first shadows, so those shadows hold a consistent starting state.
    ResetGameState();
    ScoreGuard_.Renew(ScoreDigits_);
    BonusGuard_.Renew(BonusChain_);
}

std::string TEngine::Msg(std::string_view key, std::string_view builtin) {
    return Shell_.Text(key, builtin);
}

void TEngine::ShowError(std::string_view key, std::string_view builtin, const std::string& name) {
    // Every "###" in the message is replaced by the name, such as a file name in the file-error
    // texts.
    Shell_.ShowMessageBox(TMsgKind::Error, ReplaceAll(Msg(key, builtin), "###", name), mbOK);
}

bool TEngine::Accepting() const {
    // Clicks count only while a game runs on an existing field, no move is under way and the shell
    // is not paused.
    return State_.GameRunning && Field_.Exists() && !MoveInProgress_ && !Shell_.IsPaused();
}

std::uint8_t TEngine::GetCell(int x, int y) const {
    // Outside the field, or with no field, the answer is EmptyCell rather than a failure;
    // SwapSelected relies on this for unselected coordinates.
    if (x < 1 || x > Field_.Width || y < 1 || y > Field_.Height || !Field_.Exists())
        return EmptyCell;
    return Field_.Cells[CellIndex(Field_, x, y)];
}

void TEngine::SetCell(int x, int y, std::uint8_t value) {
    if (x < 1 || x > Field_.Width || y < 1 || y > Field_.Height || !Field_.Exists()) return;
    // Any value other than EmptyCell must be below Kinds, so a field only holds kinds of the
    // current level; other values are dropped silently.
    if (value != EmptyCell && value >= State_.Kinds) return;
    Field_.Cells[CellIndex(Field_, x, y)] = value;
}

void TEngine::ClearSelection() {
    Field_.FirstX = Field_.FirstY = Field_.SecondX = Field_.SecondY = 0;
}

void TEngine::DeselectFirst() {
    // Sound and animation only when a first cube was really selected; the selection is cleared
    // either way.
    if (Field_.FirstX != 0) {
        Sound("WAV_CLICK");
        View_.AnimateDeselect(Field_.FirstX, Field_.FirstY);
    }
    ClearSelection();
}

void TEngine::FreeField() {
    Field_.Cells.clear();
    Field_.Cells.shrink_to_fit();
    // Once Width and Height are zero, GetCell and SetCell reject every coordinate until AllocField
    // runs.
    Field_.Width = Field_.Height = 0;
    ClearSelection();
}

void TEngine::AllocField() {
    FreeField();
    Field_.Width = FieldWidth;
    Field_.Height = FieldHeight;
    // Every cell starts empty; ShowNewField then fills it at random or through a refill from one
    // side.
    Field_.Cells.assign(std::size_t{FieldWidth} * FieldHeight, EmptyCell);
}

void TEngine::FillFieldRandom() {
    Random_.ReseedFromClock();
    for (int x = 1; x <= Field_.Width; ++x)
        for (int y = 1; y <= Field_.Height; ++y)
            SetCell(x, y, static_cast<std::uint8_t>(Random_.Below(State_.Kinds)));
}

void TEngine::LoadLevel(const TArOneGames& table) {
    State_.LevelCount = static_cast<std::int32_t>(table.size());
    if (!table.empty()) {
        // A level beyond the table is pulled back into range: with 5 levels, a Level of 7 becomes
        // 4. With an empty table, the previous level values stay.
        State_.Level = std::clamp<std::int32_t>(State_.Level, 0, State_.LevelCount - 1);
        const TOneGame& g = table[static_cast<std::size_t>(State_.Level)];
        State_.Threshold = g.Threshold;
        // A hand-edited settings file may carry anything for the custom level.
        State_.Kinds = std::clamp<std::int32_t>(g.Kinds, 2, MaxKinds);
        State_.LineLength = std::clamp<std::int32_t>(g.LineLength, 2, FieldWidth);
        // Direction values above ndRandom become ndRandom.
        State_.Direction = std::min<std::uint8_t>(g.Direction, ndRandom);
        State_.CubeSet = g.CubeSet;
    }
    // Runs even when the table was empty.
    RenewState();
}

void TEngine::StartGameState() {
    State_.GameRunning = true;
    State_.Level = 0;
    // A TypeGame outside 0..2 is moved to the nearest style, so ForStyle always gets 0, 1 or 2.
    State_.Style = static_cast<std::uint8_t>(std::clamp(Options.TypeGame, 0, 2));
    State_.LevelStartScore = 0;
    State_.PlayTime = 0;
    State_.Bombs = 0;
    LoadLevel(Tables.ForStyle(State_.Style));
    // The bonus chain is built from the kinds and line length just loaded, so it must follow
    // LoadLevel.
    BuildBonusChain(State_.Kinds, State_.LineLength);
}

void TEngine::ResetGameState() {
    State_.GameRunning = false;
    State_.Level = 0;
    State_.Style = static_cast<std::uint8_t>(std::clamp(Options.TypeGame, 0, 2));
    State_.LevelStartScore = 0;
    State_.PlayTime = 0;
    State_.Bombs = 0;
    LoadLevel(Tables.ForStyle(State_.Style));
}

void TEngine::StartNewGame() {
    RunCommand([this] { NewGameSteps(); });
}

void TEngine::NewGameSteps() {
    // The serial is raised first, before any view call. The field is allocated before ShowNewField
    // fills it, and ResolveChains then removes lines that the random fill made, before the first
    // move is checked.
    ++GameSerial_;
    View_.ReloadSkin();
    View_.PrepareScoreDisplay();
    ResetScore();
    StartGameState();
    AllocField();
    View_.DrawField();
    View_.RefreshSidePanel();
    ShowNewField();
    View_.StartGameTimers();
    ResolveChains();
    Shell_.UpdateMenuStates();
    IdleClicks_ = 0;
    CheatUsed_ = false;
    Shell_.PauseGame();
    CheckNoMoves();
}

void TEngine::ShowNewField() {
    int mode = Options.WhatShowNewField;
    // A mode outside 0..5 picks one of the six at random for this game.
    if (mode < 0 || mode > 5) mode = Random_.Below(6);
    switch (mode) {
        case 0:
            FillFieldRandom();
            View_.DrawField();
            break;
        case 1: {
            FillFieldRandom();
            TCubs all;
            // Every cell of the filled field is listed with its kind, so the whole field appears
            // at once.
            for (int x = 1; x <= FieldWidth; ++x)
                for (int y = 1; y <= FieldHeight; ++y) all.push_back({x, y, GetCell(x, y)});
            View_.AnimateAppear(all);
            break;
        }
        case 2:
            RefillFromSide(ndTop);
            break;
        case 3:
            RefillFromSide(ndBottom);
            break;
        case 4:
            RefillFromSide(ndLeft);
            break;
        // Reached only for mode 5, since the mode was brought into 0..5.
        default:
            RefillFromSide(ndRight);
            break;
    }
}

void TEngine::EndGame() {
    RunCommand([this] { EndGameSteps(); });
}

void TEngine::EndGameSteps() {
    // The same serial step as NewGameSteps. This is the unwrapped body, so ApplyCustomSettings can
    // call it from inside its own command.
    ++GameSerial_;
    View_.StopGameTimers();
    View_.ClearGameMessages();
    FreeField();
    View_.ClearFieldImage();
    ResetScore();
    View_.ClearBonus();
    Shell_.ClearSidePanelTexts();
    Shell_.SizeBombStrip();
    ResetGameState();
    BonusChain_.clear();
    BonusStepIndex_ = 0;
    // The guard is renewed on the empty chain, so the next check compares against an empty chain,
    // not the old one.
    BonusGuard_.Renew(BonusChain_);
    Shell_.UpdateMenuStates();
    LevelOvershoot_ = 0;
    IdleClicks_ = 0;
    if (Shell_.IsPaused()) Shell_.PauseGame();
}

void TEngine::ApplyCustomSettings(int kindsBefore, int lineLengthBefore) {
    // Only matters while the custom style is chosen; the Before values are the custom kinds and
    // line length from before the edit.
    if (Options.TypeGame != gsCustom) return;
    RunCommand([&] {
        VerifyIntegrity();
        // Only the running custom game follows the table; another style keeps its level.
        if (State_.GameRunning && State_.Style != gsCustom) return;
        LoadLevel(Tables.CustomLevels);
        if (!State_.GameRunning) return;
        // Fewer kinds could leave cubes of removed kinds on the field, and a shorter line could
        // leave finished lines on it, so the game ends; otherwise only the panel is redrawn.
        if (State_.Kinds < kindsBefore || State_.LineLength < lineLengthBefore)
            EndGameSteps();
        else
            View_.RefreshSidePanel();
    });
}

bool TEngine::VerifyIntegrity() {
    bool intact = StateGuard_.CheckRestore(State_);
    // Each check call comes before the &&, so every guard is checked and restored even after an
    // earlier one failed.
    intact = ScoreGuard_.CheckRestore(ScoreDigits_) && intact;
    intact = BonusGuard_.CheckRestore(BonusChain_) && intact;
    // An out-of-range step index goes back to 0, which also covers an empty chain.
    if (BonusStepIndex_ < 0 || BonusStepIndex_ >= static_cast<int>(BonusChain_.size())) {
        BonusStepIndex_ = 0;
    }
    if (!intact) {
        // Any restored value marks the game as cheated, and a running game is redrawn to show the
        // restored score and state.
        CheatUsed_ = true;
        if (State_.GameRunning) {
            View_.ScoreChanged();
            View_.RefreshSidePanel();
        }
    }
    return intact;
}

}  // namespace brikolo
