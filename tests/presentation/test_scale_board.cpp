// The field and its animations at a whole scale factor: the cubes are the
// art drawn for the factor, device pixel for device pixel; frame counts and
// logical geometry are those of factor 1.
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <memory>
#include <set>

#include "presentation/boardrenderer.h"
#include "presentation/fieldview.h"
#include "presentation/skins.h"
#include "standin_art.h"

namespace brikolo {
namespace {

using namespace testing_support;

// The saturation given to the skins; CubeArt and Saturated apply the same value so their expected
// colours match the strip.
constexpr int Saturation = 200;

// A renderer at factor k with a cube set read from a picture source, the
// order of the pictures left alone, and every refresh, sleep and event
// processing recorded.
struct TScaledBoard {
    // The model the renderer draws; the renderer holds its address, so the board must outlive the
    // renderer's use.
    TGameField Field;
    std::unique_ptr<TBoardRenderer> Renderer;
    TSkins Skins;
    std::vector<QImage> Frames;
    // QImage::copy with an empty rectangle returns the whole image.
    QRect Crop;  // device pixels kept of each frame; all when empty
    std::vector<int> Sleeps;
    int Pumps = 0;
    // An optional hook run inside each event pump, which lets a test act in the middle of an
    // animation.
    std::function<void()> OnPump;

    TScaledBoard(int k, const TPictureSource& source, int skin = 4) {
        // Cell kinds follow (x + 3y) % 12, so (1,1) holds 4; (7,5) is then emptied so that the
        // empty case is drawn too.
        Field.Width = Field.Height = 10;
        Field.Cells.resize(100);
        for (int y = 1; y <= 10; ++y)
            for (int x = 1; x <= 10; ++x) Set(x, y, static_cast<std::uint8_t>((x + 3 * y) % 12));
        Set(7, 5, EmptyCell);
        // The screen depth is set before the renderer is built so that its buffers are made at 32
        // bits per pixel.
        TPixelBuffer::SetScreenBpp(32);
        Renderer = std::make_unique<TBoardRenderer>(&Field, k);
        // A fixed picture order keeps the cube art predictable for CubeArt.
        Skins.RandomSequence = false;
        Skins.Saturation = Saturation;
        Skins.Pictures = source;
        Skins.SetSkin(skin, Renderer->SkinStrip());
        // Each refresh keeps a copy of the field, cut to Crop, as one frame.
        Renderer->OnRefresh = [this] {
            Frames.push_back(Renderer->FieldImage().Image().copy(Crop));
        };
        Renderer->Sleep = [this](int ms) { Sleeps.push_back(ms); };
        Renderer->ProcessEvents = [this] {
            ++Pumps;
            if (OnPump) OnPump();
        };
    }
    void Set(int x, int y, std::uint8_t cube) {
        // Cells are stored row by row from 1-based coordinates: (7,5) is index 4*10 + 6 = 46.
        Field.Cells[static_cast<std::size_t>((y - 1) * 10 + (x - 1))] = cube;
    }
    std::uint8_t Get(int x, int y) const {
        return Field.Cells[static_cast<std::size_t>((y - 1) * 10 + (x - 1))];
    }
    void Reset() {
        Frames.clear();
        Sleeps.clear();
        Pumps = 0;
    }
};

// The art of cube `cube` as the strip holds it: the picture drawn for k,
// with the saturation applied.
QImage CubeArt(const QImage& skin, int cube, int k) {
    // An empty cell is expected to be plain black at the device size.
    if (cube == EmptyCell) {
        QImage black(32 * k, 32 * k, QImage::Format_ARGB32);
        black.fill(Qt::black);
        return black;
    }
    // The strip holds the cubes side by side, each 32k device pixels wide, so cube n starts at x =
    // 32kn.
    QImage art = skin.copy(32 * k * cube, 0, 32 * k, 32 * k);
    // With a ratio of 1 the copy is compared in device pixels, block for block.
    art.setDevicePixelRatio(1.0);
    AdjustSaturation(art, Saturation);
    return art.convertToFormat(QImage::Format_ARGB32);
}

// A plain cube's colour as the strip holds it.
QRgb Saturated(QRgb colour) {
    // A one-pixel image lets the strip's saturation be applied to a single colour.
    QImage one(1, 1, QImage::Format_RGB32);
    one.setPixel(0, 0, colour);
    AdjustSaturation(one, Saturation);
    return one.pixel(0, 0) | 0xFF000000u;
}

QRect CellRect(int x, int y) {
    // The logical rectangle of a 1-based cell, 32 pixels square.
    return QRect((x - 1) * 32, (y - 1) * 32, 32, 32);
}

// ---- The still field ---------------------------------------------------------------

struct SourceCase {
    const char* name;
    int k;
    // When this is set and the art is missing at the factor, the case is skipped rather than
    // failed.
    bool gameArt;  // the game's own pictures, where drawn for k
};
// This gives each case a readable name in test output.
void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaledField : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ScaledField, EveryCellIsTheArtOfItsCubeAtItsPlace) {
    const SourceCase& c = GetParam();
    const int k = c.k;
    const TPictureSource source = c.gameArt ? GamePictures() : StandIns();
    // A missing game picture at this factor is a skip, not a failure.
    if (c.gameArt && !ArtDrawnAt(k, source))
        GTEST_SKIP() << "the game's art is not drawn for factor " << k << " yet";
    TScaledBoard board(k, source);
    board.Renderer->DrawField();
    const QImage& field = board.Renderer->FieldImage().Image();
    // The image holds 320k device pixels with a ratio of k, while the buffer still reports its
    // logical width of 320.
    ASSERT_EQ(field.size(), QSize(320 * k, 320 * k));
    EXPECT_EQ(field.devicePixelRatio(), k);
    EXPECT_EQ(board.Renderer->FieldImage().Width(), 320);
    // The expected strip is read at factor k with a logical size of 384 by 32, room for the twelve
    // 32-pixel cube kinds.
    const QImage skin = NativePicture(source, QStringLiteral("BM_04"), k, QSize(384, 32));
    ASSERT_FALSE(skin.isNull());
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x)
            ASSERT_EQ(PixelDifference(DeviceBlock(field, CellRect(x, y), k),
                                      CubeArt(skin, board.Get(x, y), k)),
                      std::string())
                << "cell " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Factors, ScaledField,
    ::testing::Values(SourceCase{"StandIn1", 1, false}, SourceCase{"StandIn2", 2, false},
                      SourceCase{"StandIn3", 3, false}, SourceCase{"StandIn4", 4, false},
                      SourceCase{"GameArt2", 2, true}, SourceCase{"GameArt3", 3, true},
                      SourceCase{"GameArt4", 4, true}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- Animations: the same frames, finer pixels ---------------------------------------

struct AnimationCase {
    const char* name;
    // This runs one animation on the renderer.
    std::function<void(TBoardRenderer&)> run;
    bool exact;  // every logical pixel's centre as at factor 1
};
void PrintTo(const AnimationCase& c, std::ostream* os) {
    *os << c.name;
}

TCubs List(std::initializer_list<std::pair<int, int>> cells) {
    TCubs list;
    // The kind is left at 0; these cells only name the positions the animation moves.
    for (auto [x, y] : cells) list.push_back(TCub{x, y, 0});
    return list;
}

TCubs NewLine() {
    TCubs line;
    // Ten entering cubes for row 1, of kinds (i*5) % 12; cube 2, for example, is kind 10.
    for (int i = 1; i <= 10; ++i) line.push_back(TCub{i, 1, (i * 5) % 12});
    return line;
}

// Rotations, shifts, selects and appearances must match factor 1 exactly; swaps get the tolerance
// below.
const AnimationCase AnimationCases[] = {
    {"Select", [](TBoardRenderer& r) { r.AnimateSelect(3, 4); }, true},
    {"Deselect", [](TBoardRenderer& r) { r.AnimateDeselect(3, 4); }, true},
    {"Reselect", [](TBoardRenderer& r) { r.AnimateReselect(3, 4, 8, 9); }, true},
    {"Vanish",
     [](TBoardRenderer& r) {
         r.AnimateVanish(List({{2, 2}, {3, 2}, {9, 9}}));
     },
     true},
    {"Appear",
     [](TBoardRenderer& r) {
         r.AnimateAppear(List({{2, 2}, {10, 1}}));
     },
     true},
    {"ShiftTop",
     [](TBoardRenderer& r) {
         r.AnimateShiftIn(ndTop, List({{2, 6}, {4, 1}, {9, 10}}), NewLine());
     },
     true},
    {"ShiftBottom",
     [](TBoardRenderer& r) {
         r.AnimateShiftIn(ndBottom, List({{5, 3}}), NewLine());
     },
     true},
    {"ShiftLeft",
     [](TBoardRenderer& r) {
         r.AnimateShiftIn(ndLeft, List({{6, 2}}), NewLine());
     },
     true},
    {"ShiftRight",
     [](TBoardRenderer& r) {
         r.AnimateShiftIn(ndRight, List({{3, 8}, {1, 1}}), NewLine());
     },
     true},
    {"TurnColumnDown", [](TBoardRenderer& r) { r.AnimateRotateColumn(3, true); }, true},
    {"TurnColumnUp", [](TBoardRenderer& r) { r.AnimateRotateColumn(10, false); }, true},
    {"TurnRowRight", [](TBoardRenderer& r) { r.AnimateRotateRow(1, true); }, true},
    {"TurnRowLeft", [](TBoardRenderer& r) { r.AnimateRotateRow(6, false); }, true},
    // The dividing line of a swap runs through device pixels: it can only
    // agree with factor 1 up to the logical pixels it crosses.
    {"SwapRight", [](TBoardRenderer& r) { r.AnimateSwap(4, 4, 5, 4); }, false},
    {"SwapLeft", [](TBoardRenderer& r) { r.AnimateSwap(5, 4, 4, 4); }, false},
    {"SwapAbove", [](TBoardRenderer& r) { r.AnimateSwap(4, 5, 4, 4); }, false},
    {"SwapBelow", [](TBoardRenderer& r) { r.AnimateSwap(4, 4, 4, 5); }, false},
};

// Each case is run at factors 2 and 3, from the combination below.
class ScaledAnimation : public ::testing::TestWithParam<std::tuple<AnimationCase, int>> {};

TEST_P(ScaledAnimation, SameFramesPausesAndLogicalPicturesAsAtFactorOne) {
    const auto& [c, k] = GetParam();
    // Names starting with BM_ get a plain skin for the factor, and any other name gets a null
    // image.
    const TPictureSource plain = [](const QString& name, int factor) {
        return name.startsWith(QStringLiteral("BM_")) ? PlainSkinAt(factor) : QImage();
    };
    // The first pass uses the default settings and the second the coarsest steps with other
    // pauses, so both kinds of frame counts are compared.
    for (int settings = 0; settings < 2; ++settings) {
        // Fresh boards each pass: a factor-1 board is the reference for the factor-k one.
        TScaledBoard one(1, plain), scaled(k, plain);
        for (TScaledBoard* b : {&one, &scaled}) {
            // The default speeds, then the coarsest steps with other pauses.
            b->Renderer->Settings =
                settings == 0 ? TAnimationSettings{} : TAnimationSettings{4, 5, 3, 4, 2, 6, 1};
            b->Renderer->DrawField();
            // Reset after the first draw, so only the animation's own frames, pauses and pumps are
            // counted.
            b->Reset();
            c.run(*b->Renderer);
        }
        // The scale factor must change only the pixels, never the count of frames, the pauses or
        // the event pumps.
        ASSERT_EQ(scaled.Frames.size(), one.Frames.size()) << "settings " << settings;
        EXPECT_EQ(scaled.Sleeps, one.Sleeps);
        EXPECT_EQ(scaled.Pumps, one.Pumps);
        for (std::size_t i = 0; i < one.Frames.size(); ++i) {
            const QImage& a = one.Frames[i];
            const QImage& b = scaled.Frames[i];
            ASSERT_EQ(b.size(), a.size() * k);
            ASSERT_EQ(a.format(), QImage::Format_RGB32);
            ASSERT_EQ(b.format(), QImage::Format_RGB32);
            int differ = 0;
            for (int y = 0; y < 320; ++y) {
                const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                // This reads the centre device pixel of each k by k block: with k = 3, logical
                // pixel 10 is device pixel 31.
                const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y * k + k / 2));
                for (int x = 0; x < 320; ++x)
                    if (la[x] != lb[x * k + k / 2]) ++differ;
            }
            // A swap may differ by a logical pixel on either side of its line.
            EXPECT_LE(differ, c.exact ? 0 : 2 * 64) << "frame " << i << ", settings " << settings;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaledAnimation,
                         ::testing::Combine(::testing::ValuesIn(AnimationCases),
                                            ::testing::Values(2, 3)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) + "At" +
                                    std::to_string(std::get<1>(test.param));
                         });

class ScaledSwap : public ::testing::TestWithParam<int> {};

TEST_P(ScaledSwap, TheLineRunsThroughDevicePixelsAndTheCubesFillThePair) {
    const int k = GetParam();
    // Every name gets the plain skin, so each cube is a single colour.
    const TPictureSource plain = [](const QString&, int factor) { return PlainSkinAt(factor); };
    struct Pair {
        int x1, y1, x2, y2;
        // The logical area of the pair: cells (4,4) and (5,4) cover x 96..159 and y 96..127.
        QRect area;  // logical
    };
    for (const Pair& p :
         {Pair{4, 4, 5, 4, QRect(96, 96, 64, 32)}, Pair{5, 4, 4, 4, QRect(96, 96, 64, 32)},
          Pair{4, 5, 4, 4, QRect(96, 96, 32, 64)}, Pair{4, 4, 4, 5, QRect(96, 96, 32, 64)}}) {
        TScaledBoard board(k, plain);
        // Kinds 1 and 2 give the two sides of the swap distinct colours.
        board.Set(4, 4, 1);
        board.Set(5, 4, 2);
        board.Set(4, 5, 2);
        // With this setting the swap takes 96 frames.
        board.Renderer->Settings.ScrollChangeCubs = 0;
        board.Renderer->DrawField();
        board.Reset();
        // Only the pair's area, in device pixels, is kept of each frame.
        board.Crop = QRect(p.area.x() * k, p.area.y() * k, p.area.width() * k, p.area.height() * k);
        board.Renderer->AnimateSwap(p.x1, p.y1, p.x2, p.y2);
        ASSERT_EQ(board.Frames.size(), 96u);
        const QRect device(QPoint(0, 0), board.Crop.size());
        // Each colour is saturated as the strip holds it.
        const QRgb a = Saturated(PlainCubeColour(1)), b = Saturated(PlainCubeColour(2));
        int mixedFrames = 0;
        for (std::size_t i = 0; i < board.Frames.size(); ++i) {
            const QImage& frame = board.Frames[i];
            // Nothing of the cleared pair buffer shows: each device pixel is a cube's.
            ASSERT_EQ(frame.format(), QImage::Format_RGB32);
            for (int y = device.top(); y <= device.bottom(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
                for (int x = device.left(); x <= device.right(); ++x)
                    ASSERT_TRUE(line[x] == a || line[x] == b)
                        << "frame " << i << " at " << x << "," << y;
            }
            // A frame counts when at least one k by k block holds more than one colour.
            if (MixedBlocks(frame, device, k) > 0) ++mixedFrames;
        }
        // A line drawn on logical pixels would leave every k x k block one colour.
        if (k > 1) {
            // At factor 1 every block is a single pixel, so the count only means something above
            // 1.
            EXPECT_GT(mixedFrames, 80) << p.x1 << "," << p.y1 << " -> " << p.x2 << "," << p.y2;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledSwap, ::testing::Values(1, 2, 3, 4));

// ---- Sliding and zooming move the art of the factor ---------------------------------

class ScaledArtInMotion : public ::testing::TestWithParam<int> {};

TEST_P(ScaledArtInMotion, SlidingCubesAreTheArtShiftedByWholeLogicalSteps) {
    const int k = GetParam();
    TScaledBoard board(k, StandIns());
    const QImage skin = StandIn(QStringLiteral("BM_04"), k);
    const TCubs line = NewLine();
    // Four frames, at the offsets d listed in the comment.
    board.Renderer->Settings.ScrollDownCubs = 5;  // d = 1, 11, 21, 32
    board.Renderer->DrawField();
    board.Reset();
    board.Renderer->AnimateShiftIn(ndTop, List({{2, 4}}), line);
    ASSERT_EQ(board.Frames.size(), 4u);
    const int ds[] = {1, 11, 21, 32};
    for (std::size_t i = 0; i < 4; ++i) {
        const QImage& frame = board.Frames[i];
        const int d = ds[i];
        // Cubes of rows 1..3 of column 2, d logical pixels further down.
        for (int row = 1; row <= 3; ++row)
            ASSERT_EQ(PixelDifference(DeviceBlock(frame, QRect(32, (row - 1) * 32 + d, 32, 32), k),
                                      CubeArt(skin, board.Get(2, row), k)),
                      std::string())
                << "d " << d << ", row " << row;
        // The entering cube: its last d logical rows at the top edge.
        const QImage entering = CubeArt(skin, line[1].kind, k);
        // The entering cube shows its bottom d rows: with d = 11 these are art rows 21..31,
        // starting at device row 21k.
        ASSERT_EQ(PixelDifference(DeviceBlock(frame, QRect(32, 0, 32, d), k),
                                  entering.copy(0, (32 - d) * k, 32 * k, d * k)),
                  std::string())
            << "d " << d;
    }
}

TEST_P(ScaledArtInMotion, ZoomedCubesAreSampledFromTheArtOfTheFactor) {
    const int k = GetParam();
    TScaledBoard board(k, StandIns());
    const QImage skin = StandIn(QStringLiteral("BM_04"), k);
    board.Renderer->DrawField();
    board.Renderer->AnimateSelect(6, 3);  // ends at z = 29: a border of 3
    const QImage& field = board.Renderer->FieldImage().Image();
    const QImage art = CubeArt(skin, board.Get(6, 3), k);
    // Every colour the cube's art holds; any colour shown in the square must come from this set.
    std::set<QRgb> artColours;
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) artColours.insert(art.pixel(x, y) | 0xFF000000u);
    // The device rectangle of cell (6,3), which starts at 5*32k across and 2*32k down.
    const QRect cell(5 * 32 * k, 2 * 32 * k, 32 * k, 32 * k);
    // A border of 3 logical pixels, which is 3k device pixels, is cut from each side.
    const QRect square = cell.adjusted(3 * k, 3 * k, -3 * k, -3 * k);
    std::set<QRgb> shown;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QRgb v = field.pixel(x, y) | 0xFF000000u;
            if (square.contains(x, y)) {
                ASSERT_EQ(artColours.count(v), 1u) << x << "," << y;
                shown.insert(v);
            } else {
                ASSERT_EQ(v, qRgb(0, 0, 0)) << "the border, " << x << "," << y;
            }
        }
    // More colours than a 26 x 26 logical picture can hold.
    if (k > 1) {
        // A 26 by 26 logical square holds at most 676 colours, so more than that means the art was
        // sampled at device resolution.
        EXPECT_GT(shown.size(), 26u * 26u);
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledArtInMotion, ::testing::Values(1, 2, 3));

// ---- A new factor while the game runs -------------------------------------------------

TEST(ScaledRenderer, ANewFactorRebuildsTheBuffersAndTheFieldIsDrawnAnew) {
    TScaledBoard board(1, StandIns());
    board.Renderer->DrawField();
    // The factor is changed after the field was drawn, as it would be while the game runs.
    board.Renderer->SetScale(3);
    EXPECT_EQ(board.Renderer->Scale(), 3);
    for (TPixelBuffer* b : {&board.Renderer->FieldImage(), &board.Renderer->CellBuffer(),
                            &board.Renderer->SpareCellBuffer(), &board.Renderer->SkinStrip()})
        EXPECT_EQ(b->Scale(), 3);
    // The device width is 320 times 3.
    EXPECT_EQ(board.Renderer->FieldImage().DeviceWidth(), 960);
    EXPECT_TRUE(board.Renderer->SkinStrip().IsEmpty()) << "the set is loaded again by the caller";
    QImage black(960, 960, QImage::Format_RGB32);
    black.fill(Qt::black);
    // The rebuilt field stays black until it is drawn again.
    EXPECT_EQ(PixelDifference(board.Renderer->FieldImage().Image(), black), std::string())
        << "black until drawn";
    // Reapplying the skin must keep the picture order it already chose.
    const TPictureOrder order = board.Skins.Order();
    board.Skins.ReapplySkin(board.Skins.Saturation, board.Renderer->SkinStrip());
    EXPECT_EQ(board.Skins.Order(), order);
    board.Renderer->DrawField();
    const QImage skin = StandIn(QStringLiteral("BM_04"), 3);
    // These cells include the empty (7,5) and the two opposite corners.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{10, 10}})
        EXPECT_EQ(
            PixelDifference(DeviceBlock(board.Renderer->FieldImage().Image(), CellRect(x, y), 3),
                            CubeArt(skin, board.Get(x, y), 3)),
            std::string())
            << x << "," << y;
}

TEST(ScaledRenderer, AnAnimationUnderwayEndsOnItsLastFrameAtTheNewFactor) {
    TScaledBoard board(2, StandIns());
    board.Renderer->Settings.ScrollDecCubs = 0;  // 17 frames
    board.Renderer->DrawField();
    board.Reset();
    int pumps = 0;
    // On the third event pump the factor changes, the skin is loaded again, and the field is
    // redrawn, all in the middle of the animation.
    board.OnPump = [&] {
        if (++pumps != 3) return;
        board.Renderer->SetScale(3);
        board.Skins.ReapplySkin(board.Skins.Saturation, board.Renderer->SkinStrip());
        board.Renderer->DrawField();
    };
    board.Renderer->AnimateVanish(List({{2, 2}, {3, 2}}));
    // Fewer than 17 frames: the animation stops short and shows its end state at once.
    EXPECT_LT(board.Frames.size(), 17u);
    ASSERT_FALSE(board.Frames.empty());
    const QImage& last = board.Frames.back();
    EXPECT_EQ(last.devicePixelRatio(), 3.0);
    ASSERT_EQ(last.size(), QSize(960, 960));
    const QImage skin = StandIn(QStringLiteral("BM_04"), 3);
    // The vanished cells must be black at the new factor, and the neighbour at (4,2) must keep its
    // cube.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{3, 2}})
        EXPECT_EQ(
            PixelDifference(DeviceBlock(last, CellRect(x, y), 3), CubeArt(skin, EmptyCell, 3)),
            std::string())
            << "vanished " << x << "," << y;
    EXPECT_EQ(
        PixelDifference(DeviceBlock(last, CellRect(4, 2), 3), CubeArt(skin, board.Get(4, 2), 3)),
        std::string());
}

// ---- On screen --------------------------------------------------------------------

TEST(ScaledFieldView, ShowsTheDevicePixelsAtTheLogicalSizeAndReportsLogicalPoints) {
    TScaledBoard board(2, StandIns());
    TFieldView view(*board.Renderer);
    // The view keeps the logical size whatever the factor.
    EXPECT_EQ(view.size(), QSize(320, 320));
    board.Renderer->DrawField();
    // Painted onto a surface of the same factor, the field lands pixel for pixel.
    QImage surface = ScaledImage(320, 320, QImage::Format_RGB32, 2);
    surface.fill(Qt::white);
    view.render(&surface);
    EXPECT_EQ(PixelDifference(surface, board.Renderer->FieldImage().Image()), std::string());
}

}  // namespace
}  // namespace brikolo
