// Cost of composing board animation frames: drawing alone, every pause at 0.
#include <benchmark/benchmark.h>

#include <memory>

#include "presentation/boardrenderer.h"

namespace {

using namespace brikolo;

QImage PlainSkin() {
    QImage skin(12 * 32, 32, QImage::Format_RGB32);
    for (int k = 0; k < 12; ++k)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                skin.setPixel(32 * k + x, y, qRgb(20 * k, 4 * x + y, 255 - 6 * y));
    return skin;
}

struct Board {
    TGameField Field;
    std::unique_ptr<TBoardRenderer> Owner;
    TBoardRenderer& Renderer;

    explicit Board(int bpp) : Owner(MakeRenderer(bpp, Field)), Renderer(*Owner) {
        Field.Width = Field.Height = 10;
        Field.Cells.resize(100);
        for (int i = 0; i < 100; ++i)
            Field.Cells[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 12);
        Renderer.SkinStrip().LoadFromImage(PlainSkin());
        Renderer.Settings = TAnimationSettings{0, 0, 0, 0, 0, 0, 0};
        Renderer.Sleep = [](int) {};
        Renderer.ProcessEvents = [] {};
        Renderer.DrawField();
    }
    // The renderer's buffers take the depth in force when it is made.
    static std::unique_ptr<TBoardRenderer> MakeRenderer(int bpp, TGameField& field) {
        TPixelBuffer::SetScreenBpp(bpp);
        return std::make_unique<TBoardRenderer>(&field);
    }
};

TCubs AllCells() {
    TCubs cells;
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) cells.push_back({x, y, 0});
    return cells;
}

// One frame of cubes vanishing: all 100 cells zoomed.
void BM_VanishFrameAllCells(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)));
    const TCubs cells = AllCells();
    int z = 32;
    for (auto _ : state) {
        board.Renderer.DrawZoomFrame(cells, z, TZoomClear::Fill);
        benchmark::ClobberMemory();
        z = z == 17 ? 32 : z - 1;
    }
}
BENCHMARK(BM_VanishFrameAllCells)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// One frame of a swap: the pair buffer cleared, both cubes warped, the pair drawn.
void BM_SwapFrame(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)));
    TSwapPlan plan;
    board.Renderer.PlanSwap(5, 5, 6, 5, plan);
    int phase = 1, f = 0;
    for (auto _ : state) {
        board.Renderer.DrawSwapFrame(plan, phase, f);
        benchmark::ClobberMemory();
        if (++f == 32) {
            f = 0;
            phase = phase % 3 + 1;
        }
    }
}
BENCHMARK(BM_SwapFrame)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// A whole swap of 96 frames with every pause at 0 (refresh and events are no-ops).
void BM_SwapAnimationNoPauses(benchmark::State& state) {
    Board board(32);
    for (auto _ : state) board.Renderer.AnimateSwap(3, 3, 3, 4);
    state.counters["frames"] = 96;
}
BENCHMARK(BM_SwapAnimationNoPauses)->Unit(benchmark::kMicrosecond);

// One frame of a refill pass with a hole at the bottom of every column.
void BM_ShiftFrameAllColumns(benchmark::State& state) {
    Board board(32);
    TCubs holes, line;
    for (int x = 1; x <= 10; ++x) {
        holes.push_back({x, 10, 0});
        line.push_back({x, 1, x % 12});
    }
    const auto lines = board.Renderer.PlanShiftIn(ndTop, holes, line);
    int d = 1;
    for (auto _ : state) {
        board.Renderer.DrawSlideFrame(lines, d);
        benchmark::ClobberMemory();
        d = d % 32 + 1;
    }
}
BENCHMARK(BM_ShiftFrameAllColumns)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
