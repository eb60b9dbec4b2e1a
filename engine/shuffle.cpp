// Turning lines of the field and searching for a possible move.
#include "engine/engine.h"
#include "engine/messages.h"

namespace brikolo {

int TEngine::MixCost() const {
    if (State_.Threshold == FinalThreshold) return 100;
    return State_.Threshold / 100;
}

void TEngine::RotateColumn(int x) {
    if (!Field_.Exists() || x < 1 || x > FieldWidth) return;
    const bool down = x % 2 == 1;
    const std::uint32_t serial = GameSerial_;
    View_.AnimateRotateColumn(x, down);
    // A game started or loaded meanwhile owns the field now.
    if (serial != GameSerial_ || !Field_.Exists()) return;
    if (down) {
        const std::uint8_t k = GetCell(x, 10);
        for (int y = 10; y >= 2; --y) SetCell(x, y, GetCell(x, y - 1));
        SetCell(x, 1, k);
    } else {
        const std::uint8_t k = GetCell(x, 1);
        for (int y = 1; y <= 9; ++y) SetCell(x, y, GetCell(x, y + 1));
        SetCell(x, 10, k);
    }
}

void TEngine::RotateRow(int y) {
    if (!Field_.Exists() || y < 1 || y > FieldHeight) return;
    const bool right = y % 2 == 1;
    const std::uint32_t serial = GameSerial_;
    View_.AnimateRotateRow(y, right);
    if (serial != GameSerial_ || !Field_.Exists()) return;
    if (right) {
        const std::uint8_t k = GetCell(10, y);
        for (int x = 10; x >= 2; --x) SetCell(x, y, GetCell(x - 1, y));
        SetCell(1, y, k);
    } else {
        const std::uint8_t k = GetCell(1, y);
        for (int x = 1; x <= 9; ++x) SetCell(x, y, GetCell(x + 1, y));
        SetCell(10, y, k);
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
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) {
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
    text += "\r\r";
    if (State_.Bombs > 0)
        text += Msg(msg::MovesMoreNo_BombYes.Key, msg::MovesMoreNo_BombYes.Builtin);
    else
        text += Msg(msg::MovesMoreNo_BombNo.Key, msg::MovesMoreNo_BombNo.Builtin);
    if (Shell_.ShowMessageBox(TMsgKind::Warning, text, mbOK | mbHelp) == mrHelp)
        Shell_.ShowHelpTopic("IDH_NO_MOVES");
}

void TEngine::mMixClick() {
    if (!Field_.Exists() || MoveInProgress_) return;
    VerifyIntegrity();
    if (!DontAskMix_) {
        const std::string text =
            ReplaceAll(Msg(msg::UseMixFunction.Key, msg::UseMixFunction.Builtin), "###",
                       std::to_string(MixCost()));
        if (Shell_.AskWithReminder(TMsgKind::Warning, text, mbYes | mbNo, DontAskMix_) != mrYes)
            return;
    }
    if (!Field_.Exists() || MoveInProgress_) return;  // the question let other commands run
    const std::uint32_t serial = GameSerial_;
    MoveInProgress_ = true;
    SubScore(MixCost());
    if (Field_.FirstX != 0) {
        Sound("WAV_CLICK");
        View_.AnimateDeselect(Field_.FirstX, Field_.FirstY);
    }
    ClearSelection();

    int pattern = Options.WhatMixToLines;
    if (pattern < 0 || pattern > 7) pattern = Random_.Below(8);
    auto columns = [&] {
        for (int x = 1; x <= 10 && StillSameGame(serial); ++x) {
            const int t = Random_.Below(10);
            for (int i = 0; i <= t && StillSameGame(serial); ++i) RotateColumn(x);
            Sound("WAV_MIX");
        }
    };
    auto rows = [&] {
        for (int y = 1; y <= 10 && StillSameGame(serial); ++y) {
            const int t = Random_.Below(10);
            for (int i = 0; i <= t && StillSameGame(serial); ++i) RotateRow(y);
            Sound("WAV_MIX");
        }
    };
    auto diagonal = [&](int x0, int y0, int dx, int dy) {
        for (int i = 0; i < 10 && StillSameGame(serial); ++i) {
            RotateColumn(x0 + i * dx);
            RotateRow(y0 + i * dy);
            Sound("WAV_MIX");
        }
    };
    switch (pattern) {
        case 0:
            columns();
            break;
        case 1:
            rows();
            break;
        case 2:
            columns();
            rows();
            break;
        case 3:
            rows();
            columns();
            break;
        case 4:
            diagonal(1, 1, 1, 1);
            break;
        case 5:
            diagonal(1, 10, 1, -1);
            break;
        case 6:
            diagonal(10, 10, -1, -1);
            break;
        default:
            diagonal(10, 1, -1, 1);
            break;
    }
    if (StillSameGame(serial)) ResolveChains();
    if (serial != GameSerial_) return;
    if (State_.GameRunning) {
        if (!Options.DefaultEasyGame) RewindBonus();
        CheckLevelUp();
        CheckNoMoves();
    }
    MoveInProgress_ = false;
}

}  // namespace brikolo
