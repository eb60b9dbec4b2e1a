// The field, the game state, the level tables and the lists passed between
// the engine and the renderer.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace brikolo {

constexpr std::uint8_t EmptyCell = 255;
constexpr int FieldWidth = 10;
constexpr int FieldHeight = 10;
constexpr int MaxKinds = 12;

constexpr bool IsFieldCell(int x, int y) {
    return x >= 1 && x <= FieldWidth && y >= 1 && y <= FieldHeight;
}
constexpr std::int32_t MaxScore = 9999999;
constexpr std::int32_t FinalThreshold = 9999999;

// Side from which new cubes enter after a cut.
enum TNewDirection : std::uint8_t {
    ndTop = 0,
    ndBottom = 1,
    ndLeft = 2,
    ndRight = 3,
    ndSamePlace = 4,
    ndRandom = 5,
};

// How a shuffle turns the lines, in the order of the options dialog's list.
enum TMixPattern : std::uint8_t {
    mpColumns = 0,
    mpRows = 1,
    mpColumnsThenRows = 2,
    mpRowsThenColumns = 3,
    mpDiagonalDownRight = 4,  // from (1, 1) to (10, 10)
    mpDiagonalUpRight = 5,    // from (1, 10) to (10, 1)
    mpDiagonalUpLeft = 6,     // from (10, 10) to (1, 1)
    mpDiagonalDownLeft = 7,   // from (10, 1) to (1, 10)
    mpRandom = 8,             // one of the others, drawn for every shuffle
};

enum TGameStyle : std::uint8_t {
    gsClassical = 0,
    gsBig = 1,
    gsCustom = 2,
};

// One cell of a cut list, hole list or new line.
struct TCub {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t kind = 0;
    bool operator==(const TCub&) const = default;
};
using TCubs = std::vector<TCub>;
using TArByte = std::vector<std::uint8_t>;

struct TGameField {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    TArByte Cells;  // empty when there is no field
    std::int32_t FirstX = 0, FirstY = 0;
    std::int32_t SecondX = 0, SecondY = 0;

    bool Exists() const { return !Cells.empty(); }
};

// Plain record: the integrity guard keeps a masked copy of its bytes.
struct TGameState {
    bool GameRunning = false;
    std::int32_t Level = 0;
    std::uint8_t Style = gsClassical;
    std::int32_t Threshold = 0;
    std::int32_t LevelStartScore = 0;
    double PlayTime = 0.0;
    std::int32_t Kinds = 4;
    std::int32_t LineLength = 3;
    std::uint8_t Direction = ndTop;
    std::int32_t CubeSet = -1;
    std::int32_t LevelCount = 0;
    std::int32_t Bombs = 0;
    bool operator==(const TGameState&) const = default;
};

struct TOneGame {
    std::int32_t Threshold = 0;
    std::uint8_t Direction = ndTop;
    std::int32_t Kinds = 4;
    std::int32_t LineLength = 3;
    std::int32_t CubeSet = -1;
};
using TArOneGames = std::vector<TOneGame>;

struct TLevelTables {
    TArOneGames ClassicalLevels;
    TArOneGames BigLevels;
    TArOneGames CustomLevels;

    const TArOneGames& ForStyle(std::uint8_t style) const;
    TArOneGames& ForStyle(std::uint8_t style);
};

// Built once at start, before the settings fill in the custom level.
TLevelTables BuildLevelTables();

// A step of the bonus chain; -1 stands for "any".
struct TBonusStep {
    std::int32_t Kind = -1;
    std::int32_t Count = -1;
    bool operator==(const TBonusStep&) const = default;
};
using TBonusChain = std::vector<TBonusStep>;

// The score as 7 decimal digits, most significant first.
using TArrayScore = std::array<std::uint8_t, 7>;

}  // namespace brikolo
