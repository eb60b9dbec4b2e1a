/*
 * Builds the three level tables once and picks one of them by game style. Each level is a TOneGame
 * holding a threshold, an entry side, a number of kinds, a line length and a cube set, and callers
 * index the chosen table by level number.
 */
#include "engine/types.h"

namespace brikolo {

// Any style other than big or custom gets the classical table.
const TArOneGames& TLevelTables::ForStyle(std::uint8_t style) const {
    switch (style) {
        case gsBig:
            return BigLevels;
        case gsCustom:
            return CustomLevels;
        default:
            return ClassicalLevels;
    }
}

TArOneGames& TLevelTables::ForStyle(std::uint8_t style) {
    // Reuses the const lookup and strips const from its result, since *this is non-const in this
    // overload.
    return const_cast<TArOneGames&>(std::as_const(*this).ForStyle(style));
}

TLevelTables BuildLevelTables() {
    TLevelTables t;
    const std::int32_t classical[9] = {14000, 12000, 10000, 8000,          6000,
                                       4000,  3000,  2000,  FinalThreshold};
    // Classical levels rise from 4 to 12 kinds as their thresholds fall. All of them use line
    // length 3, top entry and cube set -1.
    for (int i = 0; i < 9; ++i) t.ClassicalLevels.push_back({classical[i], ndTop, i + 4, 3, -1});

    struct Row {
        std::int32_t threshold;
        std::uint8_t direction;
        std::int32_t kinds, lineLength;
    };
    // Direction numbers are TNewDirection values, so the last eight big levels each draw a random
    // side.
    const Row big[18] = {
        {12000, 0, 2, 5}, {10000, 0, 2, 6}, {12000, 0, 3, 4},
        {10000, 0, 3, 5}, {10000, 0, 4, 4}, {10000, 0, 5, 3},
        {10000, 1, 5, 3}, {10000, 3, 5, 3}, {10000, 2, 5, 3},
        {10000, 4, 5, 3}, {10000, 5, 5, 3}, {9000, 5, 6, 3},
        {7000, 5, 7, 3},  {5000, 5, 8, 3},  {4000, 5, 9, 3},
        {3000, 5, 10, 3}, {2000, 5, 11, 3}, {FinalThreshold, 5, 12, 3},
    };
    for (const Row& r : big)
        t.BigLevels.push_back({r.threshold, r.direction, r.kinds, r.lineLength, -1});

    // The custom style has a single level with the final threshold.
    t.CustomLevels.push_back({FinalThreshold, ndTop, 4, 3, -1});
    return t;
}

}  // namespace brikolo
