// Cost of one frame of each animation, every pause taken out (the renderer's
// sleep and event hooks do nothing), against the 16.7 ms of a 60 Hz frame.
// Each frame benchmark reports "of_frame": its CPU time per frame divided by
// 16.7 ms. Board frames with argument 1 also show the frame, as the game
// does after every frame: the field widget repainted in a shown window.
//
// Everything is drawn at the screen's whole scale factor, as the game draws:
// run with QT_SCALE_FACTOR=2 or 3 for the frames at 2x or 3x (the counter
// "factor" tells which). The pictures are made for that factor here.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "presentation/boardrenderer.h"
#include "presentation/fieldview.h"
#include "presentation/picturelabel.h"
#include "presentation/sidepanel.h"

namespace {

using namespace brikolo;

constexpr double FrameSeconds = 1.0 / 60.0;

// The screen's whole factor: 1, or what QT_SCALE_FACTOR asks for.
int ScreenFactor() {
    return std::clamp(static_cast<int>(std::lround(qApp->devicePixelRatio())), 1, MaxScale);
}

void ReportFrameShare(benchmark::State& state) {
    // Rate over CPU time, inverted: seconds per frame / 16.7 ms.
    state.counters["of_frame"] =
        benchmark::Counter(FrameSeconds * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["factor"] = ScreenFactor();
}

// Twelve cubes drawn for factor f, every device pixel its own.
QImage PlainSkin(int f) {
    const int side = 32 * f;
    QImage skin(12 * side, side, QImage::Format_RGB32);
    for (int k = 0; k < 12; ++k)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                skin.setPixel(side * k + x, y,
                              qRgb(20 * k, (4 * x + y) / f & 255, (255 - 6 * y / f) & 255));
    skin.setDevicePixelRatio(f);
    return skin;
}

struct Board {
    TGameField Field;
    std::unique_ptr<TBoardRenderer> Owner;
    TBoardRenderer& Renderer;
    std::unique_ptr<QWidget> Window;  // holds the field widget when frames are shown

    explicit Board(int bpp, bool shown = false)
        : Owner(MakeRenderer(bpp, Field)), Renderer(*Owner) {
        Field.Width = Field.Height = 10;
        Field.Cells.resize(100);
        for (int i = 0; i < 100; ++i)
            Field.Cells[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 12);
        Renderer.SkinStrip().LoadFromImage(PlainSkin(Renderer.Scale()));
        Renderer.Settings = TAnimationSettings{0, 0, 0, 0, 0, 0, 0};
        Renderer.Sleep = [](int) {};
        Renderer.ProcessEvents = [] {};
        if (shown) {
            Window = std::make_unique<QWidget>();
            Window->resize(486, 357);
            auto* view = new TFieldView(Renderer, Window.get());
            view->move(20, 20);
            view->Attach();
            Window->show();
            QCoreApplication::processEvents();
        }
        Renderer.DrawField();
    }
    // The renderer's buffers take the depth in force when it is made.
    static std::unique_ptr<TBoardRenderer> MakeRenderer(int bpp, TGameField& field) {
        TPixelBuffer::SetScreenBpp(bpp);
        return std::make_unique<TBoardRenderer>(&field, ScreenFactor());
    }
    // What follows every frame in the game: the refresh (a repaint when shown).
    void Show() { Renderer.Refresh(); }
};

TCubs AllCells() {
    TCubs cells;
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) cells.push_back({x, y, 0});
    return cells;
}

// Cubes vanishing: all 100 cells zoomed (the bonus finale; a bomb blast or a
// cut is a shorter list of the same frame). Argument: screen depth.
void BM_VanishFrameAllCells(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)));
    const TCubs cells = AllCells();
    int z = 32;
    for (auto _ : state) {
        board.Renderer.DrawZoomFrame(cells, z, TZoomClear::Fill);
        benchmark::ClobberMemory();
        z = z == 17 ? 32 : z - 1;
    }
    ReportFrameShare(state);
}
BENCHMARK(BM_VanishFrameAllCells)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// A new field growing in (all 100 cells, rectangle form), at 32 bits;
// argument 1: the frame shown too.
void BM_AppearFrameAllCells(benchmark::State& state) {
    Board board(32, state.range(0) != 0);
    const TCubs cells = AllCells();
    int z = 16;
    for (auto _ : state) {
        board.Renderer.DrawZoomFrame(cells, z, TZoomClear::Rectangle);
        board.Show();
        benchmark::ClobberMemory();
        z = z == 32 ? 16 : z + 1;
    }
    ReportFrameShare(state);
}
BENCHMARK(BM_AppearFrameAllCells)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A swap: the pair buffer cleared, both cubes warped, the pair drawn.
// Argument: screen depth.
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
    ReportFrameShare(state);
}
BENCHMARK(BM_SwapFrame)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// A swap of a column pair (the other scan direction), at 32 bits;
// argument 1: the frame shown too.
void BM_SwapFrameColumnPair(benchmark::State& state) {
    Board board(32, state.range(0) != 0);
    TSwapPlan plan;
    board.Renderer.PlanSwap(5, 5, 5, 6, plan);
    int phase = 1, f = 0;
    for (auto _ : state) {
        board.Renderer.DrawSwapFrame(plan, phase, f);
        board.Show();
        benchmark::ClobberMemory();
        if (++f == 32) {
            f = 0;
            phase = phase % 3 + 1;
        }
    }
    ReportFrameShare(state);
}
BENCHMARK(BM_SwapFrameColumnPair)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole swap of 96 frames with every pause at 0 (refresh and events are no-ops).
void BM_SwapAnimationNoPauses(benchmark::State& state) {
    Board board(32);
    for (auto _ : state) board.Renderer.AnimateSwap(3, 3, 3, 4);
    state.counters["frames"] = 96;
}
BENCHMARK(BM_SwapAnimationNoPauses)->Unit(benchmark::kMicrosecond);

// Falling and entering cubes: a refill pass with a hole at the bottom of
// every column (nine cubes slide in each) or at the right end of every row.
// Argument: 0 from the top, 1 from the top and shown, 2 from the left.
void BM_ShiftFrameAllLines(benchmark::State& state) {
    Board board(32, state.range(0) == 1);
    const bool rows = state.range(0) == 2;
    TCubs holes, line;
    for (int i = 1; i <= 10; ++i) {
        holes.push_back(rows ? TCub{10, i, 0} : TCub{i, 10, 0});
        line.push_back({rows ? 1 : i, rows ? i : 1, i % 12});
    }
    const auto lines = board.Renderer.PlanShiftIn(rows ? ndLeft : ndTop, holes, line);
    int d = 1;
    for (auto _ : state) {
        board.Renderer.DrawSlideFrame(lines, d);
        board.Show();
        benchmark::ClobberMemory();
        d = d % 32 + 1;
    }
    ReportFrameShare(state);
}
BENCHMARK(BM_ShiftFrameAllLines)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The shuffle: one whole column or row turning. Argument: 0 column, 1 row.
void BM_ShuffleTurnFrame(benchmark::State& state) {
    Board board(32);
    std::vector<TSlidingLine> lines;
    lines.push_back(state.range(0) == 0 ? board.Renderer.PlanRotateColumn(4, true)
                                        : board.Renderer.PlanRotateRow(4, false));
    int d = 1;
    for (auto _ : state) {
        board.Renderer.DrawSlideFrame(lines, d);
        benchmark::ClobberMemory();
        d = d % 32 + 1;
    }
    ReportFrameShare(state);
}
BENCHMARK(BM_ShuffleTurnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- Side panel: what the timers and a level-up draw ----

struct Panel {
    QWidget Window;
    TPictureLabel* Picture;
    const int Factor = ScreenFactor();
    Panel() : Picture(new TPictureLabel(&Window)) {
        Window.resize(486, 357);
        Picture->setGeometry(352, 30, 126, 22);
        Window.show();
        QCoreApplication::processEvents();
    }
    // A side-panel picture shown on its label, repainted at once.
    void Show(const QImage& image) {
        Picture->SetPicture(image);
        Picture->repaint();
    }
};

// One tick of the rolling score (10 ms timer) with all seven digits moving,
// shown on its label.
void BM_ScoreRollTick(benchmark::State& state) {
    Panel panel;
    QImage digital = ScaledImage(18 * 10, 22, QImage::Format_RGB32, panel.Factor);
    {
        QPainter p(&digital);
        for (int k = 0; k < 10; ++k) p.fillRect(18 * k, 0, 18, 22, QColor(25 * k, 100, 200));
    }
    TScoreDisplay score;
    score.Prepare(digital);
    QImage image = ScaledImage(126, 22, QImage::Format_RGB32, panel.Factor);
    TArrayScore high{9, 9, 9, 9, 9, 9, 9}, low{};
    const TArrayScore* target = &high;
    for (auto _ : state) {
        if (!score.Tick(*target, image)) {
            target = target == &high ? &low : &high;
            score.Tick(*target, image);
        }
        panel.Show(image);
    }
    ReportFrameShare(state);
}
BENCHMARK(BM_ScoreRollTick)->Unit(benchmark::kMicrosecond);

// One tick of the floating messages (50 ms timer) with five of them rising
// and fading over the field, and the field under them repainted.
void BM_GameMessagesTick(benchmark::State& state) {
    Board board(32, true);
    QWidget* field = board.Window->findChild<TFieldView*>();
    TGameMessages messages(board.Window.get(), field->pos(), board.Renderer.Scale());
    int next = 0;
    for (auto _ : state) {
        while (messages.Count() < 5) {
            messages.Show(32 * (next % 8), 64 + 32 * (next % 5), QStringLiteral("+%1").arg(next),
                          qRgb(255, 0, 0));
            ++next;
        }
        messages.Tick();
        board.Window->repaint(field->geometry());
    }
    ReportFrameShare(state);
}
BENCHMARK(BM_GameMessagesTick)->Unit(benchmark::kMicrosecond);

// The pause panel of a level-up: the task of the new level written over the
// tiled background (275 x 275); argument 1: then shown.
void BM_LevelUpPanel(benchmark::State& state) {
    Panel panel;
    QImage background = ScaledImage(119, 119, QImage::Format_RGB32, panel.Factor);
    background.fill(qRgb(200, 180, 160));
    QImage image = ScaledImage(275, 275, QImage::Format_RGB32, panel.Factor);
    TPausePanelTexts texts;
    texts.StyleName = QStringLiteral("Классическая игра");
    texts.DirectionName = QStringLiteral("Сверху");
    texts.SkinName = QStringLiteral("Кубики");
    TPausePanelData data;
    data.Running = true;
    data.LevelShown = 3;
    data.Task = 12000;
    data.Missing = 4321;
    data.Kinds = 7;
    data.LineLength = 3;
    data.LevelBonus = 500;
    panel.Picture->setGeometry(40, 40, 275, 275);
    const bool shown = state.range(0) != 0;
    for (auto _ : state) {
        DrawPausePanel(image, background, texts, data);
        if (shown) panel.Show(image);
    }
    ReportFrameShare(state);
}
BENCHMARK(BM_LevelUpPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
