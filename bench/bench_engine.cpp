// The engine's hot paths on fakes that draw nothing: the move search, the
// line scan, and a whole move with its chain reaction.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/nullview.h"

namespace {

using namespace brikolo;

struct TNullShell : TAgreeingShell {};
using TNullView = TNullBoardView;

// The members are built in declaration order, so the view, sounds, shell and random exist before
// the engine takes them.
struct TBench {
    TNullView view;
    TNullSounds sounds;
    TNullShell shell;
    TRandom random{42};
    TEngine engine{view, sounds, shell, random};

    TBench() {
        random.Pin(true);
        engine.Options.WhatShowNewField = 0;
        engine.Options.TypeGame = gsClassical;
        engine.StartNewGame();
        shell.Paused = false;
    }

    // A legal exchange, as the player would click it; false on a dead field.
    bool Move() {
        // Cells are scanned column by column, each paired with its right and its lower neighbour,
        // and the first usable pair is played, so the same field always yields the same move.
        for (int x = 1; x <= 10; ++x)
            for (int y = 1; y <= 10; ++y)
                for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
                    if (x + dx > 10 || y + dy > 10) continue;
                    // A pair counts only if TryExchange reports at least LineLength - 1; with a
                    // line length of 3, a result of 2 or more is needed.
                    if (engine.TryExchange(x, y, x + dx, y + dy) < engine.State().LineLength - 1)
                        continue;
                    // Equal cubes are skipped, since swapping them leaves the field unchanged.
                    if (engine.GetCell(x, y) == engine.GetCell(x + dx, y + dy)) continue;
                    engine.SelectCell(x, y);
                    engine.SelectCell(x + dx, y + dy);
                    engine.ExchangeSelected();
                    shell.Paused = false;
                    return true;
                }
        return false;
    }
};

void BM_AnyMoveLeft(benchmark::State& state) {
    TBench b;
    for (auto _ : state) benchmark::DoNotOptimize(b.engine.AnyMoveLeft());
}
BENCHMARK(BM_AnyMoveLeft);

void BM_ScanLines(benchmark::State& state) {
    TBench b;
    for (auto _ : state) benchmark::DoNotOptimize(b.engine.ScanLines());
}
BENCHMARK(BM_ScanLines);

void BM_WholeMove(benchmark::State& state) {
    TBench b;
    b.engine.Options.AutomaticSearchSecondMove = false;
    for (auto _ : state) {
        // A dead field gets a new game with the timer paused, so only moves are measured.
        if (!b.Move()) {
            state.PauseTiming();
            b.engine.StartNewGame();
            b.shell.Paused = false;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_WholeMove);

}  // namespace

BENCHMARK_MAIN();
