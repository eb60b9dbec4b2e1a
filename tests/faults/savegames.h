// Two running games that differ in every item a saved game holds, shared by
// the killed-save test and the program it kills.
#pragma once

#include <string>

#include "tests/engine/fakes.h"

namespace brikolo::faults {

struct TSavedItems {
    TBoard Board;
    int Style = 0, Level = 0, LevelStartScore = 0, Bombs = 0, Score = 0;
    bool operator==(const TSavedItems&) const = default;
};

// Game 0 or game 1, running, on the rig.
void StartGame(TEngineRig& rig, int which);
TSavedItems ExpectedItems(int which);
TSavedItems ItemsOf(const TEngineRig& rig);
std::string Describe(const TSavedItems& items);
// Boxes of kind error: a loaded field without moves says so, which is no fault.
int ErrorBoxes(const TFakeShell& shell);

}  // namespace brikolo::faults
