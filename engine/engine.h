// The game engine: field, moves, refill, shuffle, scoring, bombs, bonus chain
// and saved games. It speaks cells and commands; every drawing, sound and
// question goes through the three interfaces of interfaces.h.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/callup.h"
#include "engine/guard.h"
#include "engine/interfaces.h"
#include "engine/random.h"
#include "engine/types.h"

namespace brikolo {

// The settings the engine reads; the shell loads and saves them.
struct TEngineOptions {
    bool AutomaticSearchSecondMove = true;
    bool DefaultEasyGame = false;
    bool DefaultChainReaction = true;
    bool AddCheatScore = true;
    int WhatShowNewField = 6;       // 0..5, 6 = random every time
    int WhatMixToLines = mpRandom;  // a TMixPattern
    int TypeGame = gsClassical;
};

// What the task panel shows of the level in play.
struct TLevelTask {
    std::uint8_t Style = gsClassical;
    std::int32_t LevelShown = 1;
    std::int32_t Threshold = 0;
    std::int32_t PointsLeft = 0;
    std::int32_t Kinds = 0;
    std::int32_t LineLength = 0;
    std::uint8_t Direction = ndTop;
    std::int32_t CubeSet = -1;
    std::optional<std::int32_t> LevelBonus;  // present right after a level-up
};

// A part of a cut made of one kind.
struct TCutGroup {
    std::int32_t Kind = 0;
    std::int32_t Count = 0;
};

class TEngine {
  public:
    TEngine(IBoardView& view, ISoundPlayer& sounds, IGameShell& shell, TRandom& random);

    TEngineOptions Options;
    TLevelTables Tables;

    // The chain reaction gives up after this many rounds, so a custom level
    // that can never settle (two kinds, lines of two) cannot hang the game.
    static constexpr int MaxChainRounds = 1000;
    static constexpr int BombPrice = 25;
    // Paid for a cut longer than a line while the bombs are full.
    static constexpr int LongCutPoints = 25;
    static constexpr int CustomMaxBombs = 10;
    // Releases on the field without an exchange that cost nothing.
    static constexpr int FreeIdleClicks = 10;

    // ---- Commands ----
    // What the window asks of the engine. Each runs to its end, or stops
    // where a command run during one of its animations or questions replaced
    // or ended the game. While one runs, MoveInProgress shuts out the
    // commands that would change the field under it.
    void StartNewGame();
    void EndGame();
    void ApplyCustomSettings(int kindsBefore, int lineLengthBefore);
    // A left press on the cell: selects it, its partner, or moves the selection.
    void SelectCell(int x, int y);
    // The left button released: exchanges the selected pair, or counts an idle click.
    void ExchangeSelected();
    void FireBombAt(int x, int y);
    void Shuffle();
    void BuyBomb();
    // The score cheat, once the window saw Shift, Ctrl and Alt held.
    void ScoreCheat();
    // Every key but Enter and Pause, for the typed cheat word.
    void OnKeyCode(int key);
    // The running game as the bytes of a saved game file; none without a
    // field or while a move is being resolved.
    std::optional<std::string> SaveGameBytes();
    // Reads a saved game and plays it, or tells the player why it cannot;
    // name: the file's name without its folder, for the messages.
    void LoadGameBytes(std::istream& in, const std::string& name);

    // ---- Field and game styles ----
    const TGameField& Field() const { return Field_; }
    const TGameState& State() const { return State_; }
    std::uint8_t GetCell(int x, int y) const;
    void SetCell(int x, int y, std::uint8_t value);
    void FreeField();
    void AllocField();
    void FillFieldRandom();
    void LoadLevel(const TArOneGames& table);
    void StartGameState();
    void ResetGameState();
    void ShowNewField();

    bool MoveInProgress() const { return MoveInProgress_; }
    int IdleClicks() const { return IdleClicks_; }
    bool CheatUsed() const { return CheatUsed_; }
    int LevelOvershoot() const { return LevelOvershoot_; }

    // ---- Moves and line matching ----
    int RunUp(int x, int y, int kind) const;
    int RunDown(int x, int y, int kind) const;
    int RunLeft(int x, int y, int kind) const;
    int RunRight(int x, int y, int kind) const;
    void SwapSelected();
    bool SwapMakesLine();
    bool IsLegalMove();
    void FindPartners();
    void CutAtSelection();
    TCubs ScanLines() const;
    void ResolveChains();

    // ---- Refill ----
    TArByte MakeKindBag();
    int NextKind(TArByte& bag);
    int NewCubeKind(TArByte& bag);
    TCubs FindHoles(TNewDirection side) const;
    TCubs MakeNewLine(TNewDirection side);
    void RefillFromSide(TNewDirection side);
    void RefillInPlace();
    void Refill();

    // ---- Shuffle and move search ----
    int MixCost() const;
    void RotateColumn(int x);
    void RotateRow(int y);
    int TryExchange(int x1, int y1, int x2, int y2);
    bool AnyMoveLeft();
    void CheckNoMoves();

    // ---- Scoring and levels ----
    void ResetScore();
    void SetScore(std::int32_t value);
    std::int32_t GetScore() const;
    const TArrayScore& ScoreDigits() const { return ScoreDigits_; }
    void AddScore(std::int32_t n);
    void SubScore(std::int32_t n);
    void ScoreForCut(const TCubs& cut);
    std::int32_t PointsToNextLevel() const;
    std::int32_t LevelBonus(std::int32_t excess) const;
    void CheckLevelUp();
    TLevelTask LevelTask() const;

    // ---- Bombs and bonus ----
    bool AddBomb();
    void UseBomb();
    int MaxBombs() const;
    TCubs BlastArea(int x, int y) const;
    void JudgeCut(const TCubs& cut);
    void BuildBonusChain(int kinds, int lineLength);
    void CheckBonus(const std::vector<TCutGroup>& groups);
    void AwardBonus();
    void RewindBonus();
    void BonusFinale();
    static std::int32_t BonusValues(int step);
    const TBonusChain& BonusChain() const { return BonusChain_; }
    int BonusStepIndex() const { return BonusStepIndex_; }
    // The step the side panel shows; none while the chain is empty.
    std::optional<TBonusStep> CurrentBonusStep() const;

    // Compares the guarded records with their shadows and undoes a change
    // made from outside; such a game counts as cheated.
    bool VerifyIntegrity();

  private:
    friend struct TEngineTestAccess;

    // Runs the steps of a command with MoveInProgress set. A game replaced
    // by a command run inside one of its calls up ends the steps there; the
    // flag is then the replacing command's.
    template <class Steps>
    void RunCommand(Steps&& steps);

    // The steps of the commands; they call each other, never a command.
    void NewGameSteps();
    void EndGameSteps();
    void SelectSteps(int x, int y);
    void ExchangeSteps();
    void BlastSteps(int x, int y);
    void ShuffleSteps();
    void BuyBombSteps();
    void CheatBlastSteps(int kind);
    void ApplyLoadedGame(const struct TSavedGame& saved);

    std::string Msg(std::string_view key, std::string_view builtin);
    void ShowError(std::string_view key, std::string_view builtin, const std::string& name);
    void Sound(std::string_view name) { Sounds_.Play(name); }
    bool Accepting() const;  // a field command may start now
    void ClearSelection();
    void DeselectFirst();
    void RenewState() { StateGuard_.Renew(State_); }
    void CutCells(const TCubs& cut);
    void AppendLinesOf(int line, bool column, TCubs& list) const;
    void ShiftLineIn(TNewDirection side, const TCub& hole, std::uint8_t kind);
    void TurnColumns();
    void TurnRows();
    void TurnDiagonal(TMixPattern pattern);
    void AfterFieldSettled();  // Refill, ResolveChains, CheckLevelUp, CheckNoMoves

    // Grows whenever a game starts, loads or ends; the watched view and shell
    // compare it across every call.
    std::uint32_t GameSerial_ = 0;
    TWatchedView View_;
    ISoundPlayer& Sounds_;
    TWatchedShell Shell_;
    TRandom& Random_;

    TGameField Field_;
    TGameState State_;
    TArrayScore ScoreDigits_{};
    TBonusChain BonusChain_;
    int BonusStepIndex_ = 0;

    TIntegrityGuard StateGuard_;
    TIntegrityGuard ScoreGuard_;
    TIntegrityGuard BonusGuard_;

    bool MoveInProgress_ = false;
    int IdleClicks_ = 0;
    bool CheatUsed_ = false;
    int LevelOvershoot_ = 0;
    std::int32_t LastLevelBonus_ = 0;
    bool DontAskMix_ = false;
    bool DontAskBuyBomb_ = false;
    std::string CheatBuffer_;
};

template <class Steps>
void TEngine::RunCommand(Steps&& steps) {
    const bool outerBusy = MoveInProgress_;
    const std::uint32_t serial = GameSerial_;
    MoveInProgress_ = true;
    try {
        steps();
    } catch (const TGameReplaced&) {
        return;
    }
    // A command run inside another's animation hands the flag back to it,
    // unless it started, loaded or ended a game: that game is idle now.
    MoveInProgress_ = outerBusy && serial == GameSerial_;
}

}  // namespace brikolo
