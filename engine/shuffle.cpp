// Turning lines of the field and searching for a possible move.
#include "engine/engine.h"
#include "engine/messages.h"

namespace brikolo {

int TEngine::MixCost() const {
    // The final level costs a flat 100; every other level costs a hundredth of its threshold, so a
    // threshold of 14000 costs 140.
    if (State_.Threshold == FinalThreshold) return 100;
    return State_.Threshold / 100;
}

void TEngine::RotateColumn(int x) {
    if (!Field_.Exists() || x < 1 || x > FieldWidth) return;
    // Odd columns turn down: the bottom cube comes back at the top.
    const bool down = x % 2 == 1;
    View_.AnimateRotateColumn(x, down);
    // The cube pushed off one end is saved first and written back at the other end.
    if (down) {
        const std::uint8_t k = GetCell(x, FieldHeight);
        for (int y = FieldHeight; y >= 2; --y) SetCell(x, y, GetCell(x, y - 1));
        SetCell(x, 1, k);
    } else {
        const std::uint8_t k = GetCell(x, 1);
        for (int y = 1; y < FieldHeight; ++y) SetCell(x, y, GetCell(x, y + 1));
        SetCell(x, FieldHeight, k);
    }
}

void TEngine::RotateRow(int y) {
    if (!Field_.Exists() || y < 1 || y > FieldHeight) return;
    // Odd rows turn right: the rightmost cube comes back at the left.
    const bool right = y % 2 == 1;
    View_.AnimateRotateRow(y, right);
    if (right) {
        const std::uint8_t k = GetCell(FieldWidth, y);
        for (int x = FieldWidth; x >= 2; --x) SetCell(x, y, GetCell(x - 1, y));
        SetCell(1, y, k);
    } else {
        const std::uint8_t k = GetCell(1, y);
        for (int x = 1; x < FieldWidth; ++x) SetCell(x, y, GetCell(x + 1, y));
        SetCell(FieldWidth, y, k);
    }
}

int TEngine::TryExchange(int x1, int y1, int x2, int y2) {
    const std::uint8_t a = GetCell(x1, y1), b = GetCell(x2, y2);
    if (a == EmptyCell || b == EmptyCell) {
        // Outside the field; an empty cell in the field has no line either.
        if (x1 < 1 || x1 > Field_.Width || y1 < 1 || y1 > Field_.Height || x2 < 1 ||
            x2 > Field_.Width || y2 < 1 || y2 > Field_.Height)
            return 0;
    }
    SetCell(x1, y1, b);
    SetCell(x2, y2, a);
    // With the two cubes swapped, the vertical and horizontal lines through each cell are tried in
    // turn until a sum reaches LineLength - 1. The swap is then undone, so the field is left as it
    // was.
    const int L = State_.LineLength;
    int c = RunUp(x1, y1, b) + RunDown(x1, y1, b);
    if (c < L - 1) c = RunLeft(x1, y1, b) + RunRight(x1, y1, b);
    if (c < L - 1) c = RunUp(x2, y2, a) + RunDown(x2, y2, a);
    if (c < L - 1) c = RunLeft(x2, y2, a) + RunRight(x2, y2, a);
    SetCell(x1, y1, a);
    SetCell(x2, y2, b);
    return c;
}

bool TEngine::AnyMoveLeft() {
    const int need = State_.LineLength - 1;
    for (int x = 1; x <= FieldWidth; ++x)
        for (int y = 1; y <= FieldHeight; ++y) {
            // Neighbours beyond the edge are tried too and left to TryExchange's own test. Every
            // inner pair is tried twice, once from each side.
            if (TryExchange(x, y, x, y + 1) >= need) return true;
            if (TryExchange(x, y, x, y - 1) >= need) return true;
            if (TryExchange(x, y, x + 1, y) >= need) return true;
            if (TryExchange(x, y, x - 1, y) >= need) return true;
        }
    return false;
}

void TEngine::CheckNoMoves() {
    if (!State_.GameRunning || !Field_.Exists() || AnyMoveLeft()) return;
    std::string text = Msg(msg::MovesMoreNo.Key, msg::MovesMoreNo.Builtin);
    // After two carriage returns comes a bomb hint, chosen by whether any bombs are left.
    text += "\r\r";
    if (State_.Bombs > 0)
        text += Msg(msg::MovesMoreNo_BombYes.Key, msg::MovesMoreNo_BombYes.Builtin);
    else
        text += Msg(msg::MovesMoreNo_BombNo.Key, msg::MovesMoreNo_BombNo.Builtin);
    // Choosing Help opens the no-moves help topic.
    if (Shell_.ShowMessageBox(TMsgKind::Warning, text, mbOK | mbHelp) == mrHelp)
        Shell_.ShowHelpTopic("IDH_NO_MOVES");
}

void TEngine::Shuffle() {
    // Refused when there is no field or while a move runs. Otherwise the steps run inside
    // RunCommand, after the integrity check.
    if (!Field_.Exists() || MoveInProgress_) return;
    RunCommand([this] {
        VerifyIntegrity();
        ShuffleSteps();
    });
}

void TEngine::ShuffleSteps() {
    // The question is skipped once DontAskMix_ is set, and any answer other than Yes cancels the
    // shuffle.
    if (!DontAskMix_) {
        const std::string text =
            ReplaceAll(Msg(msg::UseMixFunction.Key, msg::UseMixFunction.Builtin), "###",
                       std::to_string(MixCost()));
        if (Shell_.AskWithReminder(TMsgKind::Warning, text, mbYes | mbNo, DontAskMix_) != mrYes)
            return;
    }
    // SubScore floors at zero, so a shuffle still goes ahead when the score is below the cost.
    SubScore(MixCost());
    DeselectFirst();
    int pattern = Options.WhatMixToLines;
    // mpRandom, or any option value outside the list, draws one of patterns 0 to 7 anew for every
    // shuffle.
    if (pattern < mpColumns || pattern >= mpRandom) pattern = Random_.Below(mpRandom);
    switch (static_cast<TMixPattern>(pattern)) {
        case mpColumns:
            TurnColumns();
            break;
        case mpRows:
            TurnRows();
            break;
        case mpColumnsThenRows:
            TurnColumns();
            TurnRows();
            break;
        case mpRowsThenColumns:
            TurnRows();
            TurnColumns();
            break;
        default:
            TurnDiagonal(static_cast<TMixPattern>(pattern));
            break;
    }
    // Chains formed by the turns are resolved first. Then the bonus rewinds, except in an easy
    // game, and the level-up test runs. The no-moves warning comes last, so it judges the field
    // after all of that.
    ResolveChains();
    if (!Options.DefaultEasyGame) RewindBonus();
    CheckLevelUp();
    CheckNoMoves();
}

// Each line turns 1 to 10 times; ten turns bring it back as it was.
void TEngine::TurnColumns() {
    for (int x = 1; x <= FieldWidth; ++x) {
        // Below(FieldHeight) + 1 gives 1 to 10 turns.
        const int turns = Random_.Below(FieldHeight) + 1;
        for (int i = 0; i < turns; ++i) RotateColumn(x);
        Sound("WAV_MIX");
    }
}

void TEngine::TurnRows() {
    for (int y = 1; y <= FieldHeight; ++y) {
        const int turns = Random_.Below(FieldWidth) + 1;
        for (int i = 0; i < turns; ++i) RotateRow(y);
        Sound("WAV_MIX");
    }
}

// Along the diagonal from its starting corner: the column, then the row of
// every cell turns once.
void TEngine::TurnDiagonal(TMixPattern pattern) {
    // The pattern picks the starting corner: right starts at column 1 and down at row 1. For
    // example, mpDiagonalUpLeft turns columns 10 down to 1, each paired with rows 10 down to 1.
    const bool right = pattern == mpDiagonalDownRight || pattern == mpDiagonalUpRight;
    const bool down = pattern == mpDiagonalDownRight || pattern == mpDiagonalDownLeft;
    for (int i = 0; i < FieldWidth; ++i) {
        RotateColumn(right ? 1 + i : FieldWidth - i);
        RotateRow(down ? 1 + i : FieldHeight - i);
        Sound("WAV_MIX");
    }
}

}  // namespace brikolo
