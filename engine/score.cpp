// The score, the points of every event and the level-ups.
#include <algorithm>

#include "engine/engine.h"

namespace brikolo {

// Zeroes all seven digits. The guard copy is renewed after every digit change, both here and in
// SetScore.
void TEngine::ResetScore() {
    ScoreDigits_.fill(0);
    ScoreGuard_.Renew(ScoreDigits_);
    View_.ShowScoreNow();
}

std::int32_t TEngine::GetScore() const {
    std::int32_t v = 0;
    // Reads the digits most significant first; a digit above 9 counts as 9.
    for (std::uint8_t d : ScoreDigits_) v = v * 10 + std::min<std::uint8_t>(d, 9);
    return v;
}

void TEngine::SetScore(std::int32_t value) {
    value = std::clamp<std::int32_t>(value, 0, MaxScore);
    // Fills from index 6, the units, towards index 0. The clamp above keeps the value within seven
    // digits.
    for (int i = 6; i >= 0; --i) {
        ScoreDigits_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value % 10);
        value /= 10;
    }
    ScoreGuard_.Renew(ScoreDigits_);
    View_.ScoreChanged();
}

void TEngine::AddScore(std::int32_t n) {
    const std::int64_t v = static_cast<std::int64_t>(GetScore()) + n;
    // Sums in 64 bits so a large n cannot wrap before the cap. A negative result is clamped to 0
    // by SetScore.
    SetScore(static_cast<std::int32_t>(std::min<std::int64_t>(v, MaxScore)));
}

void TEngine::SubScore(std::int32_t n) {
    const std::int32_t score = GetScore();
    SetScore(score < n ? 0 : score - n);
}

void TEngine::ScoreForCut(const TCubs& cut) {
    const auto n = static_cast<std::int32_t>(cut.size());
    // A cut of exactly the line length scores one point per cube, and a longer cut scores two.
    // With length 3, a cut of 3 cubes gives 3 and a cut of 4 gives 8.
    AddScore(n == State_.LineLength ? n : 2 * n);
}

std::int32_t TEngine::PointsToNextLevel() const {
    return State_.Threshold + State_.LevelStartScore - GetScore();
}

std::int32_t TEngine::LevelBonus(std::int32_t excess) const {
    return 2 * excess + 100 * State_.Level;
}

void TEngine::CheckLevelUp() {
    if (!State_.GameRunning) return;
    const std::int32_t r = PointsToNextLevel();
    if (r > 0) return;
    std::int32_t excess = -r;
    // Landing exactly on the threshold counts as an overshoot of 2500. For example, an excess of
    // 40 with State_.Level at 2 gives a bonus of 80 + 200 = 280.
    if (excess == 0) excess = 2500;
    LevelOvershoot_ = excess;
    LastLevelBonus_ = LevelBonus(excess);
    AddScore(LastLevelBonus_);
    State_.LevelStartScore = GetScore();
    // On the last level the level number stays put and that level loads again.
    if (State_.Level < State_.LevelCount - 1) ++State_.Level;
    LoadLevel(Tables.ForStyle(State_.Style));
    BuildBonusChain(State_.Kinds, State_.LineLength);
    View_.RefreshSidePanel();
    Shell_.PauseGame();
    Sound("WAV_BONUS");
    LevelOvershoot_ = 0;
}

TLevelTask TEngine::LevelTask() const {
    TLevelTask t;
    t.Style = State_.Style;
    t.LevelShown = State_.Level + 1;
    t.Threshold = State_.Threshold;
    t.PointsLeft = PointsToNextLevel();
    t.Kinds = State_.Kinds;
    t.LineLength = State_.LineLength;
    t.Direction = State_.Direction;
    t.CubeSet = State_.CubeSet;
    // LevelOvershoot_ is nonzero only between its set and clear in CheckLevelUp, so only reads
    // made during a level-up report the bonus.
    if (LevelOvershoot_ > 0) t.LevelBonus = LastLevelBonus_;
    return t;
}

void TEngine::ScoreCheat() {
    if (!Options.AddCheatScore) return;
    RunCommand([this] {
        AddScore(1000);
        CheatUsed_ = true;
    });
}

}  // namespace brikolo
