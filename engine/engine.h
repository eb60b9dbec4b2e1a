// The game engine: field, moves, refill, shuffle, scoring, bombs, bonus chain
// and saved games. Every drawing, sound and question goes through the three
// interfaces of interfaces.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    int WhatShowNewField = 6;  // 0..5, 6 = random every time
    int WhatMixToLines = 8;    // 0..7, 8 = random every time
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

enum class TMouseButton { Left, Right, Middle };

class TEngine {
  public:
    TEngine(IBoardView& view, ISoundPlayer& sounds, IGameShell& shell, TRandom& random);

    TEngineOptions Options;
    TLevelTables Tables;

    // The chain reaction gives up after this many rounds, so a custom level
    // that can never settle (two kinds, lines of two) cannot hang the game.
    static constexpr int MaxChainRounds = 1000;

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
    void StartNewGame();
    void EndGame();
    void ApplyCustomSettings(int kindsBefore, int lineLengthBefore);
    void ShowNewField();

    bool MoveInProgress() const { return MoveInProgress_; }
    int IdleClicks() const { return IdleClicks_; }
    bool CheatUsed() const { return CheatUsed_; }
    int LevelOvershoot() const { return LevelOvershoot_; }

    // ---- Moves and line matching ----
    void imageGameMouseDown(TMouseButton button, int px, int py);
    void imageGameMouseUp(TMouseButton button);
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
    void mMixClick();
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
    // Left press on the score image with the modifier keys held.
    void imageScoreMouseDown(bool shift, bool ctrl, bool alt);

    // ---- Bombs and bonus ----
    bool AddBomb();
    void UseBomb();
    int MaxBombs() const;
    void mBuyBombClick();
    void FireBomb(int px, int py);
    TCubs BlastArea(int x, int y) const;
    void JudgeCut(const TCubs& cut);
    void BuildBonusChain(int kinds, int lineLength);
    void CheckBonus(const std::vector<TCutGroup>& groups);
    void AwardBonus();
    void RewindBonus();
    void BonusFinale();
    void OnKeyCode(int key);
    static std::int32_t BonusValues(int step);
    const TBonusChain& BonusChain() const { return BonusChain_; }
    int BonusStepIndex() const { return BonusStepIndex_; }
    // The step the side panel shows; none while the chain is empty.
    std::optional<TBonusStep> CurrentBonusStep() const;

    // ---- Saved games ----
    void SaveGame(const std::string& fileName);
    void LoadGame(const std::string& fileName);

    // Compares the guarded records with their shadows and undoes a change
    // made from outside; such a game counts as cheated.
    bool VerifyIntegrity();

  private:
    friend struct TEngineTestAccess;

    std::string Msg(std::string_view key, std::string_view builtin);
    void Sound(std::string_view name) { Sounds_.Play(name); }
    void ClearSelection();
    void RenewState() { StateGuard_.Renew(State_); }
    bool StillSameGame(std::uint32_t serial) const {
        return serial == GameSerial_ && State_.GameRunning;
    }
    void CutCells(const TCubs& cut);
    void AfterFieldSettled();  // Refill, ResolveChains, CheckLevelUp, CheckNoMoves
    void CheatBlast();
    void ApplyLoadedGame(const struct TSavedGame& saved);

    IBoardView& View_;
    ISoundPlayer& Sounds_;
    IGameShell& Shell_;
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
    // Grows whenever a game starts, loads or ends, so a move that was running
    // underneath can tell that its game is gone.
    std::uint32_t GameSerial_ = 0;
};

}  // namespace brikolo
