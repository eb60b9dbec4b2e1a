/*
 * Holds two fixed games that differ in every saved item, and helpers built around them. StartGame
 * sets one game running on a rig. ExpectedItems gives the items a save of that game should hold,
 * and ItemsOf reads the same items back from a rig. Because StartGame and ExpectedItems read the
 * same Games entry, a reloaded rig can be compared with ExpectedItems(which) through TSavedItems'
 * defaulted equality, and Describe prints both for a failing check.
 */
#include "tests/faults/savegames.h"

namespace brikolo::faults {

namespace {
struct TGame {
    int Style, Level, Kinds;
    TBoard (*Board)();
    int LevelStartScore, Bombs, Score;
};
// Scores of different lengths give files of different sizes.
const TGame Games[2] = {
    {gsClassical, 2, 6, Filler, 1000, 2, 1234567},
    {gsBig, 6, 5, DeadBoard, 500000, 0, 654321},
};
}  // namespace

void StartGame(TEngineRig& rig, int which) {
    // which must be 0 or 1, as Games holds two entries.
    const TGame& g = Games[which];
    rig.Setup(g.Board(), g.Kinds, 3, g.Style, g.Level, g.Score);
    rig.State().LevelStartScore = g.LevelStartScore;
    rig.State().Bombs = g.Bombs;
    TEngineTestAccess::Renew(rig.Engine);
}

TSavedItems ExpectedItems(int which) {
    const TGame& g = Games[which];
    return {g.Board(), g.Style, g.Level, g.LevelStartScore, g.Bombs, g.Score};
}

TSavedItems ItemsOf(const TEngineRig& rig) {
    const TGameState& s = rig.Engine.State();
    return {rig.Board(), s.Style, s.Level, s.LevelStartScore, s.Bombs, rig.Engine.GetScore()};
}

std::string Describe(const TSavedItems& items) {
    std::string text = "style " + std::to_string(items.Style) + ", level " +
                       std::to_string(items.Level) + ", start " +
                       std::to_string(items.LevelStartScore) + ", bombs " +
                       std::to_string(items.Bombs) + ", score " + std::to_string(items.Score);
    for (const std::string& row : items.Board) text += "\n  " + row;
    return text;
}

int ErrorBoxes(const TFakeShell& shell) {
    int n = 0;
    // Each box of kind error adds one, since the bool converts to 0 or 1.
    for (const auto& b : shell.Boxes) n += b.Kind == TMsgKind::Error;
    return n;
}

}  // namespace brikolo::faults
