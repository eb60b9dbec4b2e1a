/*
 * Draws the game field into the off-screen FieldImage_, cell by cell, from a strip of cube
 * pictures, and runs the board's animations. These zoom selected, vanishing and appearing cubes,
 * warp two cubes through three phases to swap them, and slide lines of cells while a cube enters
 * at an edge. Each animation starts with BeginRun, then for every frame draws, calls Refresh
 * (which calls OnRefresh) and calls PauseAndCheck, which sleeps, processes events and decides
 * whether the loop goes on, stops, or draws its last frame at once. Epoch_ is bumped by every
 * redraw, Generation_ only by ClearFieldImage. Alive_ is shared with each run so that a renderer
 * destroyed during event processing is noticed.
 */
#include "boardrenderer.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstdlib>

namespace brikolo {

namespace {

constexpr int Cell = CellPixels;

// Field coordinates are 1-based, from (1,1) to (FieldWidth, FieldHeight).
bool InField(int x, int y) {
    return x >= 1 && x <= FieldWidth && y >= 1 && y <= FieldHeight;
}

// Bresenham's walk from (x0, y0) to (x1, y1): the error term starts at half
// the major extent and major-extent + 1 points are visited.
template <class Plot>
void WalkLine(int x0, int y0, int x1, int y1, Plot plot) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Worked example from (0,0) to (4,2): dx = 4, dy = 2, err starts at 2. The points plotted are
    // (0,0), (1,0), (2,1), (3,1) and (4,2), so both ends are plotted.
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0, x = x0, y = y0; i <= dx; ++i, x += sx) {
            plot(x, y);
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        }
    } else {
        int err = dy / 2;
        for (int i = 0, x = x0, y = y0; i <= dy; ++i, y += sy) {
            plot(x, y);
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
        }
    }
}

}  // namespace

void StepUp(int& v, int step, int limit) {
    v += step;
    // After stepping, a value that lands strictly within one step below the limit snaps to it. For
    // example, v = 29, step 2, limit 32 gives 31, which becomes 32. A value that lands past the
    // limit stays past it, which ends the callers' loops.
    if (limit - step < v && v < limit) v = limit;
}

void StepDown(int& v, int step, int limit) {
    v -= step;
    // The mirror of StepUp: for example, v = 21, step 4, limit 16 gives 17, which becomes 16.
    if (limit < v && v < limit + step) v = limit;
}

// Fills the quadrilateral `corners` (target device pixels) with the source picture. The source is
// first stretched to the quad's bounding box. The outline's four edges are then walked to find,
// for each target column or row, the lowest and highest point hit. Finally the matching column or
// row of the box is stretched onto that span.
void WarpQuad(const TPixelBuffer& source, const TQuad& corners, TPixelBuffer& target,
              bool columnScan) {
    if (source.IsEmpty() || target.IsEmpty()) return;
    int minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPoint& p : corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // Device pixels throughout: the cube is stretched from its own device
    // pixels, and the scanlines are the target's device columns or rows.
    const int boxWidth = maxX - minX + 1, boxHeight = maxY - minY + 1;
    QImage box(boxWidth, boxHeight, source.Image().format());
    StretchImage(source.Image(), 0, 0, source.DeviceWidth(), source.DeviceHeight(), box, 0, 0,
                 boxWidth, boxHeight);
    QImage& canvas = target.Image();

    const int lines = columnScan ? target.DeviceWidth() : target.DeviceHeight();
    // -1 marks a scanline that no edge touched.
    std::vector<int> low(static_cast<std::size_t>(lines), -1);
    std::vector<int> high(static_cast<std::size_t>(lines), -1);
    auto plot = [&](int x, int y) {
        const int s = columnScan ? x : y;
        const int p = columnScan ? y : x;
        // Points beyond the target's scanlines are dropped. The position along the scanline is not
        // clipped here.
        if (s < 0 || s >= lines) return;
        int& lo = low[static_cast<std::size_t>(s)];
        int& hi = high[static_cast<std::size_t>(s)];
        if (lo == -1 || lo > p) lo = p;
        if (hi == -1 || hi < p) hi = p;
    };
    // The edges run 0→1→2→3→0, closing the outline.
    for (int i = 0; i < 4; ++i) {
        const QPoint& a = corners[static_cast<std::size_t>(i)];
        const QPoint& b = corners[static_cast<std::size_t>((i + 1) % 4)];
        WalkLine(a.x(), a.y(), b.x(), b.y(), plot);
    }
    // Each scanline covers its limits inclusively, so the areas of the two
    // cubes meet without a gap and reach the far edge of the pair.
    for (int i = 0; i < lines; ++i) {
        const int lo = low[static_cast<std::size_t>(i)];
        const int hi = high[static_cast<std::size_t>(i)];
        if (lo == -1 && hi == -1) continue;
        const int length = hi - lo + 1;
        if (columnScan)
            StretchImage(box, i - minX, 0, 1, boxHeight, canvas, i, lo, 1, length);
        else
            StretchImage(box, 0, i - minY, boxWidth, 1, canvas, lo, i, length, 1);
    }
}

TQuad DeviceCorners(const TQuad& corners, int width, int height, int scale) {
    if (scale <= 1) return corners;
    // Pixel n - 1 of a side of n logical pixels becomes pixel k n - 1.
    auto spread = [scale](int c, int n) {
        // A side of one pixel would divide by zero below.
        if (n <= 1) return c * scale;
        const long long last = n - 1;
        // Rounds to the nearest pixel. For scale 2 and n = 64, c = 63 gives (63 * 127 + 31) / 63 =
        // 127, and c = 32 gives 4095 / 63 = 65.
        const long long value = (static_cast<long long>(c) * (scale * n - 1) + last / 2) / last;
        return static_cast<int>(value);
    };
    TQuad device;
    for (std::size_t i = 0; i < corners.size(); ++i)
        device[i] = QPoint(spread(corners[i].x(), width), spread(corners[i].y(), height));
    return device;
}

// Gives the quads of cube A and cube B inside the pair picture (64×32 for a row, 32×64 for a
// column) at a given phase and frame f. For SecondLeft, phase 1 with f = 0 gives A (0,0)-(32,31)
// and B from x 32, so each cube is in its own half; as f grows the shared edge tilts from (32-f,0)
// to (32+f,31). By phase 3 with f = 31, A fills x 31..63 and B fills 0..31, so the cubes have
// traded places.
TSwapQuads SwapCorners(TPairCase pairCase, int phase, int f) {
    using P = QPoint;
    switch (pairCase) {
        case TPairCase::SecondLeft:
            if (phase == 1)
                return {{P(0, 0), P(32 - f, 0), P(32 + f, 31), P(0, 31)},
                        {P(32 - f, 0), P(63, 0), P(63, 31), P(32 + f, 31)}};
            if (phase == 2)
                return {{P(0, f), P(0, 31), P(63, 31), P(63, 31 - f)},
                        {P(0, 0), P(0, f), P(63, 31 - f), P(63, 0)}};
            return {{P(f, 31), P(63, 31), P(63, 0), P(62 - f, 0)},
                    {P(0, 0), P(0, 31), P(f, 31), P(62 - f, 0)}};
        case TPairCase::SecondRight:
            if (phase == 1)
                return {{P(0, 0), P(32 + f, 0), P(32 - f, 32), P(0, 32)},
                        {P(32 + f, 0), P(64, 0), P(64, 32), P(32 - f, 32)}};
            if (phase == 2)
                return {{P(0, 0), P(63, 0), P(63, f), P(0, 32 - f)},
                        {P(0, 32 - f), P(63, f), P(63, 31), P(0, 31)}};
            return {{P(f, 0), P(63, 0), P(63, 31), P(62 - f, 31)},
                    {P(0, 0), P(f, 0), P(62 - f, 31), P(0, 31)}};
        case TPairCase::SecondAbove:
            if (phase == 1)
                return {{P(0, 32 - f), P(0, 0), P(32, 0), P(32, 32 + f)},
                        {P(0, 32 - f), P(32, 32 + f), P(32, 64), P(0, 64)}};
            if (phase == 2)
                return {{P(f, 0), P(31, 0), P(31, 63), P(32 - f, 63)},
                        {P(0, 0), P(f, 0), P(32 - f, 63), P(0, 63)}};
            return {{P(0, 63), P(0, 64 - f), P(31, f), P(31, 63)},
                    {P(0, 64 - f), P(0, 0), P(31, 0), P(31, f)}};
        case TPairCase::SecondBelow:
            if (phase == 1)
                return {{P(0, 32 + f), P(0, 0), P(31, 0), P(31, 32 - f)},
                        {P(0, 63), P(0, 32 + f), P(31, 32 - f), P(31, 63)}};
            if (phase == 2)
                return {{P(0, 0), P(32 - f, 0), P(f, 63), P(0, 63)},
                        {P(32 - f, 0), P(31, 0), P(31, 63), P(f, 63)}};
            return {{P(0, 63), P(0, f), P(31, 64 - f), P(31, 63)},
                    {P(0, f), P(0, 0), P(31, 0), P(31, 64 - f)}};
    }
    // Any other case gives default quads.
    return {};
}

void TileBackground(QPainter& canvas, int width, int height, const QImage& bitmap) {
    // The bitmap's logical size is its pixel size divided by ImageScale. Tiles repeat from (0,0)
    // until width and height are covered.
    const int k = ImageScale(bitmap);
    const int w = bitmap.width() / k, h = bitmap.height() / k;
    if (w <= 0 || h <= 0) return;
    // Source mode replaces the target's pixels, alpha included, instead of blending them. The
    // painter keeps this mode afterwards.
    canvas.setCompositionMode(QPainter::CompositionMode_Source);
    for (int j = 0; j * h < height; ++j)
        for (int i = 0; i * w < width; ++i) canvas.drawImage(i * w, j * h, bitmap);
}

// ---------------------------------------------------------------------------

TBoardRenderer::TBoardRenderer(const TGameField* field, int scale)
    : Field_(field), Scale_(std::clamp(scale, 1, MaxScale)) {
    // The default hooks: Sleep blocks the calling thread, and ProcessEvents runs pending Qt events
    // only if an application object exists.
    Sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    ProcessEvents = [] {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    };
    for (TPixelBuffer* b : {&CellBuffer_, &SpareCellBuffer_, &FieldImage_, &SkinStrip_})
        b->SetScale(Scale_);
    CellBuffer_.SetSize(Cell, Cell);
    SpareCellBuffer_.SetSize(Cell, Cell);
    FieldImage_.SetSize(FieldPixels, FieldPixels);
    FieldImage_.SetPen(TPenStyle::Solid, qRgb(0, 0, 0));
    FieldImage_.SetBrush(TBrushStyle::Solid, THatchStyle::Horizontal, qRgb(0, 0, 0));
    // The field image is filled once with the brush just set, before any DrawField.
    FieldImage_.FillRect(0, 0, FieldPixels, FieldPixels);
}

void TBoardRenderer::SetScale(int scale) {
    scale = std::clamp(scale, 1, MaxScale);
    if (scale == Scale_) return;
    Scale_ = scale;
    // The picture starts over: an animation under way finishes afresh.
    ++Epoch_;
    for (TPixelBuffer* b : {&CellBuffer_, &SpareCellBuffer_, &FieldImage_}) b->SetScale(Scale_);
    // The strip's pictures are at the old scale, so it is freed. Until a new strip arrives,
    // LoadCubeImage finds no picture and draws empty cells.
    SkinStrip_.Free();
    SkinStrip_.SetScale(Scale_);
    FieldImage_.FillRect(0, 0, FieldPixels, FieldPixels);
}

TBoardRenderer::~TBoardRenderer() {
    *Alive_ = false;
}

std::uint8_t TBoardRenderer::CubeAt(int x, int y) const {
    if (Field_ == nullptr || !InField(x, y)) return EmptyCell;
    const TGameField& f = *Field_;
    if (x > f.Width || y > f.Height) return EmptyCell;
    // Cells are stored row by row from (1,1). With Width 8, cell (3,2) is index 1 * 8 + 2 = 10.
    // Cells beyond the model's own size or its vector read as EmptyCell.
    const std::size_t index = static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(f.Width) +
                              static_cast<std::size_t>(x - 1);
    if (index >= f.Cells.size()) return EmptyCell;
    return f.Cells[index];
}

void TBoardRenderer::LoadCubeImage(TPixelBuffer& buffer, int cube) const {
    // Anything the strip holds no picture for shows as an empty cell.
    if (cube < 0 || cube >= SkinCubes || SkinStrip_.Width() < (cube + 1) * Cell ||
        SkinStrip_.Height() < Cell) {
        buffer.SetBrush(TBrushStyle::Solid, THatchStyle::Horizontal, qRgb(0, 0, 0));
        buffer.Rectangle(0, 0, buffer.Width(), buffer.Height());
        return;
    }
    // Cube n is the Cell-wide slice that starts at x = Cell * n in the strip.
    buffer.CopyFrom(SkinStrip_, 0, 0, Cell, Cell, Cell * cube, 0);
}

void TBoardRenderer::LoadCellImage(TPixelBuffer& buffer, int x, int y) const {
    LoadCubeImage(buffer, CubeAt(x, y));
}

void TBoardRenderer::DrawCell(int x, int y) {
    if (!InField(x, y)) return;
    LoadCellImage(CellBuffer_, x, y);
    // Cell (x,y) lands at ((x-1)*Cell, (y-1)*Cell).
    CellBuffer_.Draw(FieldImage_, (x - 1) * Cell, (y - 1) * Cell);
}

void TBoardRenderer::DrawField() {
    // Bumping the epoch makes an animation that is paused in event processing finish or stop
    // instead of drawing over the fresh field.
    ++Epoch_;
    for (int x = 1; x <= FieldWidth; ++x)
        for (int y = 1; y <= FieldHeight; ++y) DrawCell(x, y);
    Refresh();
}

void TBoardRenderer::DrawSelectedPair() {
    if (Field_ == nullptr) return;
    const int x1 = Field_->FirstX, y1 = Field_->FirstY;
    const int x2 = Field_->SecondX, y2 = Field_->SecondY;
    // Coordinates outside the field draw nothing, because DrawCell ignores them.
    DrawCell(x1, y1);
    DrawCell(x2, y2);
}

void TBoardRenderer::ClearFieldImage() {
    ++Epoch_;
    // Bumping the generation as well makes a running animation stop rather than draw its end on
    // the cleared image.
    ++Generation_;
    FieldImage_.FillRect(0, 0, FieldPixels, FieldPixels);
    Refresh();
}

void TBoardRenderer::ZoomCell(int z, int x, int y, TZoomClear clear) {
    if (!InField(x, y)) return;
    // z sets the square the cube is stretched into. That square is centred in the cell, 2z - 32
    // wide and starting z pixels before the cell's far edge at x * Cell. For example, z = 29 gives
    // a 26-pixel square, and z = 16 gives nothing.
    z = std::clamp(z, 16, 32);
    LoadCellImage(CellBuffer_, x, y);
    const int left = (x - 1) * Cell, top = (y - 1) * Cell;
    // The cube covers the square it is stretched into; only the border
    // around it needs clearing first.
    const int border = Cell - z, right = left + Cell, bottom = top + Cell;
    if (clear == TZoomClear::Fill) {
        // Four strips of the border's width: top, bottom, left and right.
        FieldImage_.FillRect(left, top, right, top + border);
        FieldImage_.FillRect(left, bottom - border, right, bottom);
        FieldImage_.FillRect(left, top + border, left + border, bottom - border);
        FieldImage_.FillRect(right - border, top + border, right, bottom - border);
    } else if (border > 0) {
        // One rectangle over the whole cell, which the stretched cube then covers in the middle.
        // With no border the cube already covers everything.
        FieldImage_.Rectangle(left, top, right, bottom);
    }
    const int side = 2 * z - 32;
    CellBuffer_.Stretch(FieldImage_, x * Cell - z, y * Cell - z, side, side);
}

void TBoardRenderer::Refresh() {
    if (OnRefresh) {
        // The hook is called through a copy, so a hook that replaces OnRefresh does not destroy
        // the function while it is running.
        const auto refresh = OnRefresh;
        refresh();
    }
}

void TBoardRenderer::PumpPause(int ms) {
    // Copies: the events processed below may replace the hooks or end the
    // renderer itself, so nothing of *this is touched after them.
    const auto sleep = Sleep;
    const auto pump = ProcessEvents;
    if (ms > 0 && sleep) sleep(ms);
    if (pump) pump();
}

void TBoardRenderer::SleepWithoutEvents(int ms) {
    // Processes no events, so the animations that use this cannot be interrupted and do not check
    // their run.
    if (ms > 0 && Sleep) {
        const auto sleep = Sleep;
        sleep(ms);
    }
}

TBoardRenderer::TRun TBoardRenderer::BeginRun() {
    // An animation started while another is paused bumps the epoch, so the older one finishes at
    // once when its pause returns.
    ++Epoch_;
    return TRun{Alive_, Epoch_, Generation_, FieldExists()};
}

TBoardRenderer::TNext TBoardRenderer::PauseAndCheck(const TRun& run, int ms) {
    // Outcomes: a destroyed renderer or a field that has gone means Stop. Nothing redrawn means
    // Go. A redraw such as DrawField, which bumps only the epoch, means Finish. ClearFieldImage,
    // which also bumps the generation, means Stop.
    const std::shared_ptr<bool> alive = run.Alive;
    PumpPause(ms);
    if (!*alive) return TNext::Stop;
    if (run.HadField && !FieldExists()) return TNext::Stop;
    if (Epoch_ == run.Epoch) return TNext::Go;
    // A command redrew the field under the animation (a skin, the options).
    // The move goes on and changes the model as this animation's end shows
    // it, so that end must be on screen, drawn with what is there now.
    return run.HadField && Generation_ == run.Generation ? TNext::Finish : TNext::Stop;
}

// ---- Select ----------------------------------------------------------------

void TBoardRenderer::AnimateSelect(int x, int y) {
    // BeginRun only bumps the epoch here. The four frames, z = 32 down to 29, shrink the cube by
    // up to three pixels on each side.
    BeginRun();
    for (int z = 32; z >= 29; --z) {
        ZoomCell(z, x, y, TZoomClear::Fill);
        SleepWithoutEvents(20);
        Refresh();
    }
}

void TBoardRenderer::AnimateDeselect(int x, int y) {
    const TRun run = BeginRun();
    for (int z = 29; z <= 32; ++z) {
        // Rectangle clearing restores the whole cell while the cube grows back to full size. On
        // Finish the full-size cube is drawn once.
        ZoomCell(z, x, y, TZoomClear::Rectangle);
        const TNext next = PauseAndCheck(run, 20);
        if (next == TNext::Stop) return;
        if (next == TNext::Finish) ZoomCell(32, x, y, TZoomClear::Rectangle);
        Refresh();
        if (next == TNext::Finish) return;
    }
}

void TBoardRenderer::AnimateReselect(int oldX, int oldY, int newX, int newY) {
    BeginRun();
    for (int i = 1; i <= 3; ++i) {
        // The new cell shrinks through 30, 29 and 28 while the old one grows through 30, 31 and
        // 32.
        ZoomCell(31 - i, newX, newY, TZoomClear::Fill);
        ZoomCell(29 + i, oldX, oldY, TZoomClear::Rectangle);
        SleepWithoutEvents(20);
        Refresh();
    }
}

// ---- Vanish and appear -------------------------------------------------------

void TBoardRenderer::DrawZoomFrame(const TCubs& cells, int z, TZoomClear clear) {
    for (const TCub& c : cells) ZoomCell(z, c.x, c.y, clear);
}

void TBoardRenderer::AnimateVanish(const TCubs& cells) {
    const TRun run = BeginRun();
    // The vanish frames run from 32 down until z falls below 16. For example, with step 4 they are
    // 32, 28, 24, 20 and 16, and 12 ends the loop. On Finish the vanished state (z = 16) is drawn.
    const int step = Settings.DecStep(), pause = Settings.DecPause();
    int z = 32;
    do {
        DrawZoomFrame(cells, z, TZoomClear::Fill);
        const TNext next = PauseAndCheck(run, pause);
        if (next == TNext::Stop) return;
        if (next == TNext::Finish) {
            DrawZoomFrame(cells, 16, TZoomClear::Fill);
            Refresh();
            return;
        }
        StepDown(z, step, 16);
        Refresh();
    } while (z >= 16);
}

void TBoardRenderer::AnimateAppear(const TCubs& cells) {
    const TRun run = BeginRun();
    const int step = Settings.DecStep(), pause = Settings.DecPause();
    int z = 16;
    // z runs from 16 up to 32 inclusive. For example, with step 8 the frames are 16, 24 and 32,
    // and 40 ends the loop.
    while (z < 33) {
        DrawZoomFrame(cells, z, TZoomClear::Rectangle);
        const TNext next = PauseAndCheck(run, pause);
        if (next == TNext::Stop) return;
        if (next == TNext::Finish) {
            DrawZoomFrame(cells, 32, TZoomClear::Rectangle);
            Refresh();
            return;
        }
        StepUp(z, step, 32);
        Refresh();
    }
}

// ---- Swap --------------------------------------------------------------------

bool TBoardRenderer::PlanSwap(int x1, int y1, int x2, int y2, TSwapPlan& plan) {
    if (!InField(x1, y1) || !InField(x2, y2)) return false;
    const int dx = x2 - x1, dy = y2 - y1;
    // Only two orthogonally neighbouring cells inside the field make a swap.
    if (std::abs(dx) + std::abs(dy) != 1) return false;
    // A is the cube of the left or upper cell, where the pair is placed.
    int ax = x1, ay = y1, bx = x2, by = y2;
    if (dx == -1)
        plan.Case = TPairCase::SecondLeft;
    else if (dx == 1)
        plan.Case = TPairCase::SecondRight;
    else if (dy == -1)
        plan.Case = TPairCase::SecondAbove;
    else
        plan.Case = TPairCase::SecondBelow;
    // Case says where the second cell lies relative to the first; A is then always the left or
    // upper cell. For example, (3,2) to (2,2) gives SecondLeft, with A at (2,2) and Left = Cell.
    if (dx == -1 || dy == -1) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    plan.Left = (ax - 1) * Cell;
    plan.Top = (ay - 1) * Cell;
    const bool row = dy == 0;
    for (TPixelBuffer* b : {&plan.Pair, &plan.CubeA, &plan.CubeB}) b->SetScale(Scale_);
    // A row pair is two cells wide, a column pair two cells tall, with the field image's depth.
    plan.Pair.SetSize(row ? 2 * Cell : Cell, row ? Cell : 2 * Cell, FieldImage_.Bpp());
    LoadCellImage(CellBuffer_, ax, ay);
    LoadCellImage(SpareCellBuffer_, bx, by);
    // The frames draw from the plan's own copies, so a side-panel picture
    // drawn through the cell buffers between two frames cannot leak in.
    plan.CubeA.SetSize(Cell, Cell, CellBuffer_.Bpp());
    plan.CubeA.CopyFrom(CellBuffer_, 0, 0, Cell, Cell, 0, 0);
    plan.CubeB.SetSize(Cell, Cell, SpareCellBuffer_.Bpp());
    plan.CubeB.CopyFrom(SpareCellBuffer_, 0, 0, Cell, Cell, 0, 0);
    return true;
}

void TBoardRenderer::DrawSwapFrame(TSwapPlan& plan, int phase, int f) {
    TPixelBuffer& pair = plan.Pair;
    // Default pen and brush of the buffer: black outline, white inside.
    pair.SetPen(TPenStyle::Solid, qRgb(0, 0, 0));
    pair.SetBrush(TBrushStyle::Solid, THatchStyle::Horizontal, qRgb(255, 255, 255));
    pair.Rectangle(0, 0, pair.Width(), pair.Height());
    const TSwapQuads q = SwapCorners(plan.Case, phase, f);
    // A row pair is wider than tall, so its scanlines are device columns.
    const bool columns = pair.Width() > pair.Height();
    const int w = pair.Width(), h = pair.Height(), k = pair.Scale();
    // The quads are in logical pixels and are converted to the pair's device pixels before
    // warping.
    WarpQuad(plan.CubeA, DeviceCorners(q.A, w, h, k), pair, columns);
    WarpQuad(plan.CubeB, DeviceCorners(q.B, w, h, k), pair, columns);
    pair.Draw(FieldImage_, plan.Left, plan.Top);
}

void TBoardRenderer::AnimateSwap(int x1, int y1, int x2, int y2) {
    const TRun run = BeginRun();
    TSwapPlan plan;
    if (!PlanSwap(x1, y1, x2, y2, plan)) return;
    const int step = Settings.ChangeStep(), pause = Settings.ChangePause();
    for (int phase = 1; phase <= 3; ++phase) {
        // f steps by ChangeStep up to 31. For example, step 8 draws f = 0, 8, 16 and 24 in each
        // phase, 12 frames in all.
        for (int f = 0; f < 32; StepUp(f, step, 31)) {
            DrawSwapFrame(plan, phase, f);
            Refresh();
            const TNext next = PauseAndCheck(run, pause);
            if (next == TNext::Stop) return;
            if (next == TNext::Finish) {
                // On Finish the plan is rebuilt from the current cells and pictures, and the final
                // frame (phase 3, f = 31) is drawn with it.
                if (PlanSwap(x1, y1, x2, y2, plan)) DrawSwapFrame(plan, 3, 31);
                Refresh();
                return;
            }
        }
    }
}

// ---- Sliding lines -------------------------------------------------------------

void TBoardRenderer::BuildColumnStrip(TPixelBuffer& strip, int x, int y1, int y2) {
    // An empty range, such as a hole in the top row shifting from the top (rows 1..0), leaves an
    // empty strip, which DrawSlideFrame skips.
    if (y2 < y1) {
        strip.Free();
        return;
    }
    strip.SetScale(Scale_);
    strip.SetSize(Cell, (y2 - y1 + 1) * Cell, FieldImage_.Bpp());
    for (int y = y1; y <= y2; ++y) {
        LoadCellImage(CellBuffer_, x, y);
        strip.CopyFrom(CellBuffer_, 0, (y - y1) * Cell, Cell, Cell, 0, 0);
    }
}

void TBoardRenderer::BuildRowStrip(TPixelBuffer& strip, int x1, int x2, int y) {
    if (x2 < x1) {
        strip.Free();
        return;
    }
    strip.SetScale(Scale_);
    strip.SetSize((x2 - x1 + 1) * Cell, Cell, FieldImage_.Bpp());
    for (int x = x1; x <= x2; ++x) {
        LoadCellImage(CellBuffer_, x, y);
        strip.CopyFrom(CellBuffer_, (x - x1) * Cell, 0, Cell, Cell, 0, 0);
    }
}

std::vector<TSlidingLine> TBoardRenderer::PlanShiftIn(TNewDirection side, const TCubs& holes,
                                                      const TCubs& line) {
    std::vector<TSlidingLine> lines;
    // A side after ndRight in the enum's order gives no lines.
    if (side > ndRight) return lines;
    lines.reserve(holes.size());
    for (const TCub& hole : holes) {
        const int x = hole.x, y = hole.y;
        if (!InField(x, y)) continue;
        TSlidingLine s;
        const bool vertical = side == ndTop || side == ndBottom;
        s.Line = vertical ? x : y;
        const std::size_t entering = static_cast<std::size_t>(s.Line - 1);
        // A line list shorter than the line number gives an empty entering cell.
        s.Cube = entering < line.size() ? line[entering].kind : EmptyCell;
        switch (side) {
            case ndTop:
                // For a hole at (4,5), rows 1 to 4 of column 4 become the strip, drawn d pixels
                // lower each frame, and line[3] enters at the top.
                BuildColumnStrip(s.Strip, x, 1, y - 1);
                s.BaseX = (x - 1) * Cell;
                s.DY = 1;
                s.Edge = TFieldEdge::Top;
                break;
            case ndBottom:
                BuildColumnStrip(s.Strip, x, y + 1, FieldHeight);
                s.BaseX = (x - 1) * Cell;
                s.BaseY = y * Cell;
                s.DY = -1;
                s.Edge = TFieldEdge::Bottom;
                break;
            case ndLeft:
                BuildRowStrip(s.Strip, 1, x - 1, y);
                s.BaseY = (y - 1) * Cell;
                s.DX = 1;
                s.Edge = TFieldEdge::Left;
                break;
            default:
                BuildRowStrip(s.Strip, x + 1, FieldWidth, y);
                s.BaseX = x * Cell;
                s.BaseY = (y - 1) * Cell;
                s.DX = -1;
                s.Edge = TFieldEdge::Right;
                break;
        }
        lines.push_back(std::move(s));
    }
    return lines;
}

TSlidingLine TBoardRenderer::PlanRotateColumn(int x, bool down) {
    TSlidingLine s;
    BuildColumnStrip(s.Strip, x, 1, FieldHeight);
    s.BaseX = (x - 1) * Cell;
    s.DY = down ? 1 : -1;
    s.Edge = down ? TFieldEdge::Top : TFieldEdge::Bottom;
    s.Line = x;
    // When the column rotates down, its bottom cube re-enters at the top; when it rotates up, its
    // top cube enters at the bottom.
    s.Cube = CubeAt(x, down ? FieldHeight : 1);
    return s;
}

TSlidingLine TBoardRenderer::PlanRotateRow(int y, bool right) {
    TSlidingLine s;
    BuildRowStrip(s.Strip, 1, FieldWidth, y);
    s.BaseY = (y - 1) * Cell;
    s.DX = right ? 1 : -1;
    s.Edge = right ? TFieldEdge::Left : TFieldEdge::Right;
    s.Line = y;
    // When the row rotates right, its rightmost cube re-enters at the left, and the other way
    // round.
    s.Cube = CubeAt(right ? FieldWidth : 1, y);
    return s;
}

void TBoardRenderer::DrawEnteringPart(TFieldEdge edge, int line, int d, int cube) {
    const int look = Settings.AppearanceNewCube;
    if (look != AppearanceStandard && look != AppearanceUnrolled) return;
    // d is capped at one cell. An unknown look draws nothing.
    d = std::min(d, Cell);
    if (d <= 0 || line < 1 || line > FieldWidth) return;
    const bool standard = look == AppearanceStandard;
    LoadCubeImage(CellBuffer_, cube);
    const int along = (line - 1) * Cell;
    const int far = Cell - d;  // where the last d rows or columns of the cube begin
    switch (edge) {
        case TFieldEdge::Top:
            // With the standard look and d = 8, the cube's last 8 rows appear at the top edge, so
            // the cube seems pushed in whole. The unrolled look shows its first 8 rows instead.
            CellBuffer_.DrawPart(FieldImage_, along, 0, Cell, d, 0, standard ? far : 0);
            break;
        case TFieldEdge::Bottom:
            CellBuffer_.DrawPart(FieldImage_, along, FieldPixels - d, Cell, d, 0,
                                 standard ? 0 : far);
            break;
        case TFieldEdge::Left:
            CellBuffer_.DrawPart(FieldImage_, 0, along, d, Cell, standard ? far : 0, 0);
            break;
        case TFieldEdge::Right:
            CellBuffer_.DrawPart(FieldImage_, FieldPixels - d, along, d, Cell, standard ? 0 : far,
                                 0);
            break;
    }
}

void TBoardRenderer::DrawSlideFrame(const std::vector<TSlidingLine>& lines, int d) {
    for (const TSlidingLine& s : lines) {
        // Each strip moves d pixels along its direction from its base, and the entering part then
        // covers the edge it has uncovered.
        if (!s.Strip.IsEmpty()) s.Strip.Draw(FieldImage_, s.BaseX + s.DX * d, s.BaseY + s.DY * d);
        DrawEnteringPart(s.Edge, s.Line, d, s.Cube);
    }
}

void TBoardRenderer::RunSlide(const std::function<std::vector<TSlidingLine>()>& plan) {
    // An empty plan returns before BeginRun, so no other animation is disturbed.
    std::vector<TSlidingLine> lines = plan();
    if (lines.empty()) return;
    const TRun run = BeginRun();
    const int step = Settings.DownStep(), pause = Settings.DownPause();
    // d steps by DownStep with a limit of 32. For example, step 4 draws 1, 5, 9, 13, 17, 21 and
    // 25, then 29 snaps to 32, and 36 ends the loop.
    for (int d = 1; d <= 32; StepUp(d, step, 32)) {
        DrawSlideFrame(lines, d);
        const TNext next = PauseAndCheck(run, pause);
        if (next == TNext::Stop) return;
        if (next == TNext::Finish) {
            // The plan is rebuilt, so the final frame shows the pictures as they are after the
            // redraw.
            DrawSlideFrame(plan(), 32);
            Refresh();
            return;
        }
        Refresh();
    }
}

void TBoardRenderer::AnimateShiftIn(TNewDirection side, const TCubs& holes, const TCubs& line) {
    // The references captured here are used only while RunSlide runs.
    RunSlide([&] { return PlanShiftIn(side, holes, line); });
}

void TBoardRenderer::AnimateRotateColumn(int x, bool down) {
    if (x < 1 || x > FieldWidth) return;
    RunSlide([&] { return std::vector<TSlidingLine>{PlanRotateColumn(x, down)}; });
}

void TBoardRenderer::AnimateRotateRow(int y, bool right) {
    if (y < 1 || y > FieldHeight) return;
    RunSlide([&] { return std::vector<TSlidingLine>{PlanRotateRow(y, right)}; });
}

}  // namespace brikolo
