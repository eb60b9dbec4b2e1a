// Reaches the engine's private state, so a test can set up a position or
// tell whether the game it watched was replaced.
#pragma once

#include "engine/engine.h"

namespace brikolo {

struct TEngineTestAccess {
    static TGameField& Field(TEngine& e) { return e.Field_; }
    static const TGameField& Field(const TEngine& e) { return e.Field_; }
    static TGameState& State(TEngine& e) { return e.State_; }
    static TArrayScore& Digits(TEngine& e) { return e.ScoreDigits_; }
    static TBonusChain& Chain(TEngine& e) { return e.BonusChain_; }
    static int& StepIndex(TEngine& e) { return e.BonusStepIndex_; }
    // The guards take what was set up as the truth.
    static void Renew(TEngine& e) {
        e.RenewState();
        e.ScoreGuard_.Renew(e.ScoreDigits_);
        e.BonusGuard_.Renew(e.BonusChain_);
    }
    static bool& DontAskMix(TEngine& e) { return e.DontAskMix_; }
    static bool& MoveInProgress(TEngine& e) { return e.MoveInProgress_; }
    static std::uint32_t Serial(const TEngine& e) { return e.GameSerial_; }
};

}  // namespace brikolo
