// How fast the board animations run: six indexes into constant tables of
// pauses (milliseconds after each frame) and steps (how far a frame counter
// moves per frame), plus how entering cubes look. The shell fills these from
// the settings file.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace brikolo {

inline constexpr std::array<int, 6> ChangeCubsDelays{0, 1, 5, 10, 20, 50};
inline constexpr std::array<int, 6> ChangeCubsSteps{1, 2, 4, 8, 12, 16};
inline constexpr std::array<int, 6> DecCubsDelays{0, 5, 10, 20, 30, 50};
inline constexpr std::array<int, 5> DecCubsSteps{1, 2, 4, 8, 16};
inline constexpr std::array<int, 6> DownCubsDelays{0, 5, 10, 20, 35, 50};
inline constexpr std::array<int, 8> DownCubsSteps{1, 2, 3, 4, 8, 10, 16, 31};

// Values of AppearanceNewCube.
inline constexpr int AppearanceStandard = 0;
inline constexpr int AppearanceUnrolled = 1;

struct TAnimationSettings {
    int DelayChangeCubs = 1;
    int ScrollChangeCubs = 0;
    int DelayDecCubs = 2;
    int ScrollDecCubs = 0;
    int DelayDownCubs = 0;
    int ScrollDownCubs = 1;
    int AppearanceNewCube = AppearanceStandard;

    // An index read from a hand-edited settings file may lie outside its
    // table; it is taken as the nearest end of the table.
    template <std::size_t N>
    static int Pick(const std::array<int, N>& table, int index) {
        return table[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(N) - 1))];
    }

    int ChangePause() const { return Pick(ChangeCubsDelays, DelayChangeCubs); }
    int ChangeStep() const { return Pick(ChangeCubsSteps, ScrollChangeCubs); }
    int DecPause() const { return Pick(DecCubsDelays, DelayDecCubs); }
    int DecStep() const { return Pick(DecCubsSteps, ScrollDecCubs); }
    int DownPause() const { return Pick(DownCubsDelays, DelayDownCubs); }
    int DownStep() const { return Pick(DownCubsSteps, ScrollDownCubs); }
};

}  // namespace brikolo
