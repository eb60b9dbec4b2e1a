// Draws the playing field and plays every animation of it into the field
// image. Frames are composed in off-screen buffers; after each frame the
// Refresh hook shows the field image, and between frames pending events are
// processed so timers and menu commands keep running.
#pragma once

#include <QPoint>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/types.h"
#include "presentation/animationsettings.h"
#include "presentation/geometry.h"
#include "presentation/pixelbuffer.h"

class QPainter;

namespace brikolo {

// Frame counters: the counter moves by the step and lands exactly on the
// limit on its last frame.
void StepUp(int& v, int step, int limit);
void StepDown(int& v, int step, int limit);

using TQuad = std::array<QPoint, 4>;

// Maps a cube image onto the area bounded by the four corners (edges P1P2,
// P2P3, P3P4, P4P1). With columnScan the target is filled by pixel columns,
// otherwise by pixel rows. Corners, columns and rows are the target's device
// pixels, so the edges are as fine as the screen.
void WarpQuad(const TPixelBuffer& source, const TQuad& corners, TPixelBuffer& target,
              bool columnScan);
// Corners given on the logical pixels of a width x height area, moved onto
// its device pixels at the factor: the first and last pixel of each side stay
// the first and last, what lies between is spread evenly.
TQuad DeviceCorners(const TQuad& corners, int width, int height, int scale);

// Where the second cell of a swap lies, seen from the first.
enum class TPairCase { SecondLeft, SecondRight, SecondAbove, SecondBelow };

struct TSwapQuads {
    TQuad A;  // the cube that starts in the left (upper) cell
    TQuad B;
};
// The areas of both cubes in phase 1..3 at counter f.
TSwapQuads SwapCorners(TPairCase pairCase, int phase, int f);

enum class TFieldEdge { Top, Bottom, Left, Right };

// Plain copy of the bitmap tiled over width x height from (0, 0), in the
// canvas's logical pixels; a bitmap with a factor tiles by its logical size.
void TileBackground(QPainter& canvas, int width, int height, const QImage& bitmap);

// How a zoomed cell is cleared first; alike on screen.
enum class TZoomClear { Fill, Rectangle };

// The two cubes and the pair buffer of one swap.
struct TSwapPlan {
    TPairCase Case = TPairCase::SecondRight;
    int Left = 0, Top = 0;  // pixel position of the pair on the field
    TPixelBuffer Pair;
    TPixelBuffer CubeA;  // starts in the left (upper) cell
    TPixelBuffer CubeB;
};

// One line that slides during a refill pass or a turn of a row or column.
struct TSlidingLine {
    TPixelBuffer Strip;  // empty when nothing slides
    int BaseX = 0, BaseY = 0;
    int DX = 0, DY = 0;  // the strip is drawn at Base + D * d
    TFieldEdge Edge = TFieldEdge::Top;
    int Line = 1;  // the column (top, bottom) or row (left, right) of the entering cube
    int Cube = EmptyCell;
};

// Its buffers take TPixelBuffer::ScreenBpp() when the renderer is made, so
// the screen depth is fixed before. Implements the board calls of IBoardView
// under the same names, for the main window's view to delegate to.
//
// Everything is counted in logical pixels (the field is 320 x 320, a cell
// 32); the buffers hold `Scale()` device pixels for each.
class TBoardRenderer {
  public:
    static constexpr int FieldPixels = FieldWidth * CellPixels;  // 320
    static constexpr int SkinCubes = MaxKinds;

    explicit TBoardRenderer(const TGameField* field = nullptr, int scale = 1);
    ~TBoardRenderer();
    TBoardRenderer(const TBoardRenderer&) = delete;
    TBoardRenderer& operator=(const TBoardRenderer&) = delete;

    // The model is only read, through this pointer, at the time of each call.
    void SetField(const TGameField* field) {
        Field_ = field;
        ++Epoch_;
        ++Generation_;
    }
    const TGameField* Field() const { return Field_; }

    // The whole factor of every buffer. A new one rebuilds the buffers: the
    // field image turns black and the skin strip empty, so the caller loads
    // the cube set again at the new factor and draws the field. An animation
    // running meanwhile ends on its last frame drawn anew.
    int Scale() const { return Scale_; }
    void SetScale(int scale);

    TAnimationSettings Settings;
    // Shows the field image (an update and immediate repaint of its widget).
    std::function<void()> OnRefresh;
    // Replaceable for tests: the sleep and the processing of pending events.
    std::function<void(int ms)> Sleep;
    std::function<void()> ProcessEvents;

    TPixelBuffer& FieldImage() { return FieldImage_; }
    const TPixelBuffer& FieldImage() const { return FieldImage_; }
    TPixelBuffer& CellBuffer() { return CellBuffer_; }
    TPixelBuffer& SpareCellBuffer() { return SpareCellBuffer_; }
    // Twelve 32 x 32 cube pictures side by side, cube k at x = 32 k; loaded
    // at the renderer's factor.
    TPixelBuffer& SkinStrip() { return SkinStrip_; }

    // ---- Drawing of the field ----
    std::uint8_t CubeAt(int x, int y) const;  // EmptyCell outside the field
    void LoadCubeImage(TPixelBuffer& buffer, int cube) const;
    void LoadCellImage(TPixelBuffer& buffer, int x, int y) const;
    void DrawCell(int x, int y);
    void DrawField();
    void DrawSelectedPair();
    void ClearFieldImage();
    void ZoomCell(int z, int x, int y, TZoomClear clear);
    void Refresh();
    void PumpPause(int ms);
    void SleepWithoutEvents(int ms);

    // ---- Animations; each returns when its last frame is shown ----
    void AnimateSelect(int x, int y);
    void AnimateDeselect(int x, int y);
    void AnimateReselect(int oldX, int oldY, int newX, int newY);
    void AnimateSwap(int x1, int y1, int x2, int y2);
    void AnimateVanish(const TCubs& cells);
    void AnimateAppear(const TCubs& cells);
    void AnimateShiftIn(TNewDirection side, const TCubs& holes, const TCubs& line);
    void AnimateRotateColumn(int x, bool down);
    void AnimateRotateRow(int y, bool right);

    // ---- Parts of the animations, one frame each, without refresh ----
    // False when the two cells are not neighbours in a row or a column.
    bool PlanSwap(int x1, int y1, int x2, int y2, TSwapPlan& plan);
    void DrawSwapFrame(TSwapPlan& plan, int phase, int f);
    void DrawZoomFrame(const TCubs& cells, int z, TZoomClear clear);
    void BuildColumnStrip(TPixelBuffer& strip, int x, int y1, int y2);
    void BuildRowStrip(TPixelBuffer& strip, int x1, int x2, int y);
    std::vector<TSlidingLine> PlanShiftIn(TNewDirection side, const TCubs& holes,
                                          const TCubs& line);
    TSlidingLine PlanRotateColumn(int x, bool down);
    TSlidingLine PlanRotateRow(int y, bool right);
    void DrawSlideFrame(const std::vector<TSlidingLine>& lines, int d);
    void DrawEnteringPart(TFieldEdge edge, int line, int d, int cube);

  private:
    // What an animation checks after letting events through.
    struct TRun {
        std::shared_ptr<bool> Alive;
        unsigned Epoch = 0;
        unsigned Generation = 0;
        bool HadField = false;
    };
    // How an animation goes on after letting events through.
    enum class TNext {
        Go,      // the next frame
        Stop,    // return at once: the renderer may be gone, or the field it drew
        Finish,  // the same game's field was drawn anew meanwhile: draw the last
                 // frame afresh from the model and the skin, then return
    };
    TRun BeginRun();
    // PumpPause, then how the animation goes on.
    TNext PauseAndCheck(const TRun& run, int ms);
    bool FieldExists() const { return Field_ != nullptr && Field_->Exists(); }
    // plan: the sliding lines as the model gives them now.
    void RunSlide(const std::function<std::vector<TSlidingLine>()>& plan);

    const TGameField* Field_ = nullptr;
    int Scale_ = 1;
    TPixelBuffer FieldImage_;
    TPixelBuffer CellBuffer_;
    TPixelBuffer SpareCellBuffer_;
    TPixelBuffer SkinStrip_;
    // Grows whenever the picture is started over (a new animation, the whole
    // field drawn or cleared), so an animation interrupted by such a call
    // from within its event processing draws no stale frame: it stops, or
    // ends on its last frame drawn afresh.
    unsigned Epoch_ = 0;
    // Grows when the picture stops showing the field it showed (cleared, or
    // another field given): an interrupted animation then draws nothing more.
    unsigned Generation_ = 0;
    std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
};

}  // namespace brikolo
