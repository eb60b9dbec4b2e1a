/*
 * Builds the fixed list of reference pictures in a set order: field scenes from seeded boards,
 * then side-panel pictures, then floating messages. TBoard fills a 10 x 10 field and a cube set
 * from one seeded generator and records every refresh of its renderer. Run plays one animation and
 * lays the recorded frames side by side, each cut to the same rectangle. The main board is reused
 * for one animation after another, so each scene starts from the canvas the previous one left, and
 * reordering the calls changes later pictures.
 */
#include "reference_scenes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "presentation/boardrenderer.h"
#include "presentation/sidepanel.h"
#include "presentation/skins.h"
#include "resources/gameresources.h"

namespace brikolo::testing_support {

namespace {

// A small generator of its own, so the scenes never depend on a library's.
class TSeeded {
  public:
    explicit TSeeded(std::uint32_t seed) : State_(seed) {}
    int Below(int bound) {
        // A linear congruential step; the arithmetic wraps modulo 2^32 because State_ is unsigned
        // 32-bit.
        State_ = State_ * 1664525u + 1013904223u;
        // Drops the low 8 bits before the modulo. The bound must be positive; Below(7) gives 0..6.
        return static_cast<int>((State_ >> 8) % static_cast<std::uint32_t>(bound));
    }

  private:
    std::uint32_t State_;
};

// Frames side by side, each cut to the same rectangle.
QImage Sheet(const std::vector<QImage>& frames, QRect part) {
    // One slot per frame: 17 frames cut to a 32 x 32 rectangle make a 544 x 32 sheet. With no
    // frames the width is zero.
    QImage sheet(part.width() * static_cast<int>(frames.size()), part.height(),
                 QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter p(&sheet);
    // Source mode copies the frame's pixels as they are instead of blending them over the black
    // fill.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (std::size_t i = 0; i < frames.size(); ++i)
        p.drawImage(static_cast<int>(i) * part.width(), 0, frames[i], part.x(), part.y(),
                    part.width(), part.height());
    return sheet;
}

// Pictures of different sizes one under another, on a transparent ground.
QImage Column(const std::vector<QImage>& pictures) {
    // The widest picture sets the width and the heights add up. Narrower pictures leave
    // transparent space on their right.
    int width = 0, height = 0;
    for (const QImage& image : pictures) {
        width = std::max(width, image.width());
        height += image.height();
    }
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    // Source mode keeps each picture's own alpha instead of blending it over the transparent
    // ground.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    int y = 0;
    for (const QImage& image : pictures) {
        p.drawImage(0, y, image);
        y += image.height();
    }
    return sheet;
}

QRect Cells(int x1, int y1, int x2, int y2) {
    // Turns 1-based, inclusive cell corners into a pixel rectangle of 32-pixel cells. Cells(3, 3,
    // 5, 4) gives QRect(64, 64, 96, 64), so x1 <= x2 and y1 <= y2 are needed for a positive size.
    return QRect((x1 - 1) * 32, (y1 - 1) * 32, (x2 - x1 + 1) * 32, (y2 - y1 + 1) * 32);
}

TCubs List(std::initializer_list<std::pair<int, int>> cells) {
    TCubs list;
    // Every entry gets kind 0; these lists only name cells.
    for (auto [x, y] : cells) list.push_back(TCub{x, y, 0});
    return list;
}

// One board: a seeded field of seven kinds with one empty cell, a seeded
// order of the cube pictures, every refresh kept.
struct TBoard {
    TGameField Field;
    TSkins Skins;
    std::unique_ptr<TBoardRenderer> Renderer;
    std::vector<QImage> Frames;

    TBoard(int bpp, int skin, int saturation, std::uint32_t seed) {
        // The screen depth is switched only while the renderer and the cube set are built and is
        // restored at the end of the constructor, so later boards and tests see the earlier depth.
        const int before = TPixelBuffer::ScreenBpp();
        TPixelBuffer::SetScreenBpp(bpp);
        Renderer = std::make_unique<TBoardRenderer>(&Field);
        // Shared, so the Skins.Random lambda keeps the generator alive after the constructor
        // returns. The field fill and the skin's random draws take turns on one sequence, so
        // changing their order changes every picture.
        auto random = std::make_shared<TSeeded>(seed);
        Field.Width = Field.Height = 10;
        Field.Cells.resize(100);
        for (auto& cell : Field.Cells) cell = static_cast<std::uint8_t>(random->Below(7));
        // Index (y - 1) * 10 + (x - 1) with x = 7, y = 5 gives 46.
        Field.Cells[static_cast<std::size_t>(4 * 10 + 6)] = EmptyCell;  // (7, 5)
        Skins.Random = [random](int bound) { return random->Below(bound); };
        Skins.RandomSequence = true;
        Skins.Saturation = saturation;
        Skins.SetSkin(skin, Renderer->SkinStrip());
        TPixelBuffer::SetScreenBpp(before);
        // No real waiting or event processing, so scenes come out the same on every run.
        Renderer->Sleep = [](int) {};
        Renderer->ProcessEvents = [] {};
        // Captures this, so OnRefresh uses the board's own Frames and Renderer for as long as the
        // board lives.
        Renderer->OnRefresh = [this] { Frames.push_back(Renderer->FieldImage().Image().copy()); };
        Renderer->Settings = TAnimationSettings{};
        // The frames recorded by the first full drawing are dropped; only frames of later
        // animations go onto sheets.
        Renderer->DrawField();
        Frames.clear();
    }

    // The frames of one animation, cut to a rectangle of the field.
    QImage Run(const std::function<void(TBoardRenderer&)>& animation, QRect part) {
        // Cleared before and after, so the sheet holds exactly this animation's frames.
        Frames.clear();
        animation(*Renderer);
        QImage sheet = Sheet(Frames, part);
        Frames.clear();
        return sheet;
    }
};

void FieldScenes(std::vector<TScene>& scenes) {
    // This board stays alive for the whole function; its untouched field image is recorded before
    // any animation runs on it.
    TBoard board(32, 6, 200, 0x5eed1u);
    scenes.push_back({QStringLiteral("field_skin06"), board.Renderer->FieldImage().Image().copy()});
    {
        // Each extra board lives in its own block, so it is destroyed once its scenes are taken.
        TBoard other(32, 11, 90, 0x5eed2u);
        scenes.push_back(
            {QStringLiteral("field_skin11"), other.Renderer->FieldImage().Image().copy()});
    }
    {
        TBoard deep(16, 3, 230, 0x5eed3u);
        scenes.push_back(
            {QStringLiteral("field_skin03_16bit"), deep.Renderer->FieldImage().Image().copy()});
        // The swap's step is set before Run, so the 16-bit swap frames use this step.
        deep.Renderer->Settings.ScrollChangeCubs = 3;
        scenes.push_back(
            {QStringLiteral("swap_right_16bit"),
             deep.Run([](TBoardRenderer& r) { r.AnimateSwap(2, 2, 3, 2); }, Cells(2, 2, 3, 2))});
    }
    {
        TBoard wide(24, 14, 255, 0x5eed4u);
        wide.Renderer->Settings.ScrollChangeCubs = 3;
        scenes.push_back(
            {QStringLiteral("swap_below_24bit"),
             wide.Run([](TBoardRenderer& r) { r.AnimateSwap(6, 3, 6, 4); }, Cells(6, 3, 6, 4))});
    }

    // Select and deselect are cut to the one cell (4, 5); reselect spans columns 4 to 6 of row 5.
    scenes.push_back(
        {QStringLiteral("select"),
         board.Run([](TBoardRenderer& b) { b.AnimateSelect(4, 5); }, Cells(4, 5, 4, 5))});
    scenes.push_back(
        {QStringLiteral("deselect"),
         board.Run([](TBoardRenderer& b) { b.AnimateDeselect(4, 5); }, Cells(4, 5, 4, 5))});
    scenes.push_back(
        {QStringLiteral("reselect"),
         board.Run([](TBoardRenderer& b) { b.AnimateReselect(4, 5, 6, 5); }, Cells(4, 5, 6, 5))});

    // Every frame of the four kinds of swap.
    board.Renderer->Settings.ScrollChangeCubs = 0;
    // The four swaps run at step setting 0, so each sheet holds every frame.
    scenes.push_back(
        {QStringLiteral("swap_right"),
         board.Run([](TBoardRenderer& b) { b.AnimateSwap(2, 8, 3, 8); }, Cells(2, 8, 3, 8))});
    // The swap goes from column 9 to 8, but the rectangle is given left to right because Cells
    // needs x1 <= x2.
    scenes.push_back(
        {QStringLiteral("swap_left"),
         board.Run([](TBoardRenderer& b) { b.AnimateSwap(9, 2, 8, 2); }, Cells(8, 2, 9, 2))});
    scenes.push_back(
        {QStringLiteral("swap_above"),
         board.Run([](TBoardRenderer& b) { b.AnimateSwap(5, 9, 5, 8); }, Cells(5, 8, 5, 9))});
    scenes.push_back(
        {QStringLiteral("swap_below"),
         board.Run([](TBoardRenderer& b) { b.AnimateSwap(1, 1, 1, 2); }, Cells(1, 1, 1, 2))});

    // Vanish and appear use different step settings on the same four cells.
    board.Renderer->Settings.ScrollDecCubs = 2;
    // Four cells shaped as a row of three with one cell below the middle; Cells(3, 3, 5, 4) is
    // their bounding box.
    const TCubs cut = List({{3, 3}, {4, 3}, {5, 3}, {4, 4}});
    scenes.push_back(
        {QStringLiteral("vanish"),
         board.Run([&](TBoardRenderer& b) { b.AnimateVanish(cut); }, Cells(3, 3, 5, 4))});
    board.Renderer->Settings.ScrollDecCubs = 1;
    scenes.push_back(
        {QStringLiteral("appear"),
         board.Run([&](TBoardRenderer& b) { b.AnimateAppear(cut); }, Cells(3, 3, 5, 4))});

    TCubs line;
    // Kinds (i * 5) % 12 for i = 1..10 give 5, 10, 3, 8, 1, 6, 11, 4, 9, 2: all different and
    // inside 0..11.
    for (int i = 1; i <= 10; ++i) line.push_back(TCub{i, 1, (i * 5) % 12});
    board.Renderer->Settings.ScrollDownCubs = 4;
    scenes.push_back({QStringLiteral("shift_top"),
                      board.Run(
                          [&](TBoardRenderer& b) {
                              // Holes in columns 2 to 4, so the cut takes those three columns over
                              // the whole height.
                              b.AnimateShiftIn(ndTop, List({{2, 6}, {3, 10}, {4, 1}}), line);
                          },
                          Cells(2, 1, 4, 10))});
    board.Renderer->Settings.ScrollDownCubs = 5;
    // Switched to the unrolled look for this scene only.
    board.Renderer->Settings.AppearanceNewCube = AppearanceUnrolled;
    scenes.push_back({QStringLiteral("shift_bottom_unrolled"),
                      board.Run(
                          [&](TBoardRenderer& b) {
                              b.AnimateShiftIn(ndBottom, List({{6, 1}, {7, 5}}), line);
                          },
                          Cells(6, 1, 7, 10))});
    // The standard look is restored so the left and right shifts and the turns draw as before.
    board.Renderer->Settings.AppearanceNewCube = AppearanceStandard;
    board.Renderer->Settings.ScrollDownCubs = 3;
    scenes.push_back({QStringLiteral("shift_left"),
                      board.Run(
                          [&](TBoardRenderer& b) {
                              b.AnimateShiftIn(ndLeft, List({{5, 2}, {10, 3}}), line);
                          },
                          Cells(1, 2, 10, 3))});
    scenes.push_back({QStringLiteral("shift_right"),
                      board.Run(
                          [&](TBoardRenderer& b) {
                              b.AnimateShiftIn(ndRight, List({{1, 8}, {4, 9}}), line);
                          },
                          Cells(1, 8, 10, 9))});

    // Both column and row turns run at step setting 5.
    board.Renderer->Settings.ScrollDownCubs = 5;
    scenes.push_back(
        {QStringLiteral("turn_column_down"),
         board.Run([](TBoardRenderer& b) { b.AnimateRotateColumn(3, true); }, Cells(3, 1, 3, 10))});
    scenes.push_back({QStringLiteral("turn_column_up"),
                      board.Run([](TBoardRenderer& b) { b.AnimateRotateColumn(8, false); },
                                Cells(8, 1, 8, 10))});
    scenes.push_back(
        {QStringLiteral("turn_row_right"),
         board.Run([](TBoardRenderer& b) { b.AnimateRotateRow(2, true); }, Cells(1, 2, 10, 2))});
    scenes.push_back(
        {QStringLiteral("turn_row_left"),
         board.Run([](TBoardRenderer& b) { b.AnimateRotateRow(9, false); }, Cells(1, 9, 10, 9))});
    // Captures the canvas after every animation above, so it depends on all of them and on their
    // order.
    scenes.push_back(
        {QStringLiteral("field_after_animations"), board.Renderer->FieldImage().Image().copy()});

    // The side-panel pictures cut from the same strip.
    for (int kinds : {5, 12}) {
        // The same skin strip is drawn with 5 and with 12 kinds.
        QImage elements(128, 96, QImage::Format_ARGB32);
        DrawElements(elements, board.Renderer->SkinStrip(), kinds);
        scenes.push_back({QStringLiteral("elements_%1").arg(kinds), elements});
    }
    for (int kind : {3, -1}) {
        // Kind 3 and kind -1; the negative kind gives the scene named bonus_any.
        QImage bonus(32, 32, QImage::Format_ARGB32);
        DrawBonusImage(bonus, board.Renderer->SkinStrip(), kind);
        scenes.push_back(
            {kind < 0 ? QStringLiteral("bonus_any") : QStringLiteral("bonus_kind3"), bonus});
    }
}

void PanelScenes(std::vector<TScene>& scenes) {
    // GamePicture needs the game resources, which ReferenceScenes loads before calling this.
    const QImage dynamite = GamePicture(QStringLiteral("DYNAMITE"));
    for (int bombs : {3, 11}) {
        QImage strip(16 * 5, 16, QImage::Format_RGB32);
        DrawBombs(strip, dynamite, bombs, 5);
        // HasText is set only when the bomb count exceeds the 5 slots passed to DrawBombs.
        scenes.push_back({QStringLiteral("bombs_%1").arg(bombs), strip, bombs > 5});
    }

    TScoreDisplay score;
    score.Prepare(GamePicture(QStringLiteral("DIGITAL")));
    QImage shown(126, 22, QImage::Format_RGB32);
    // A fixed seven-digit score drawn once.
    score.DrawScore(TArrayScore{1, 2, 3, 4, 5, 6, 7}, shown);
    scenes.push_back({QStringLiteral("score_1234567"), shown.copy()});
    // The counter rolling from zero: the first ticks of four positions.
    std::vector<QImage> ticks;
    // The rolling state is reset and a zero score drawn first, so the ticks below roll up from
    // zero.
    score.ResetRolling();
    score.DrawScore(TArrayScore{}, shown);
    const TArrayScore target{0, 0, 0, 9, 0, 3, 1};
    // Fourteen ticks toward the target, each copied because shown is drawn over again at the next
    // tick.
    for (int i = 0; i < 14; ++i) {
        score.Tick(target, shown);
        ticks.push_back(shown.copy());
    }
    scenes.push_back({QStringLiteral("score_rolling"), Column(ticks)});

    std::vector<QImage> bars;
    // Three (task, missing) pairs, including a zero task.
    for (auto [task, missing] : {std::pair<long long, long long>{1000, 400}, {0, 0}, {999, 998}}) {
        QImage bar(8, 329, QImage::Format_RGB32);
        DrawProgressBar(bar, task, missing);
        bars.push_back(bar);
    }
    scenes.push_back({QStringLiteral("progress_bars"), Sheet(bars, QRect(0, 0, 8, 329))});

    const QImage background = GamePicture(QStringLiteral("BG"));
    TPausePanelTexts texts;
    // The style name keeps its '&'; the three texts go into the pause panel as they are.
    texts.StyleName = QStringLiteral("&Классическая игра");
    texts.DirectionName = QStringLiteral("Сверху");
    texts.SkinName = QStringLiteral("Смешные");
    TPausePanelData data;
    data.Running = true;
    data.LevelShown = 4;
    data.Task = 1234567;
    data.Missing = 4321;
    data.Kinds = 7;
    data.LineLength = 3;
    data.LevelBonus = 2500;
    QImage panel(275, 275, QImage::Format_RGB32);
    DrawPausePanel(panel, background, texts, data);
    // The same panel image is reused for the idle panel, so this copy is taken first.
    scenes.push_back({QStringLiteral("pause_level_up"), panel.copy(), true});
    // Default texts and data give the idle panel.
    DrawPausePanel(panel, background, TPausePanelTexts{}, TPausePanelData{});
    scenes.push_back({QStringLiteral("pause_idle"), panel.copy(), true});
}

QImage PictureOf(QWidget* picture) {
    // The message widget is read as a QLabel, and its pixmap is turned into a 32-bit ARGB image
    // for comparing.
    return static_cast<QLabel*>(picture)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

void MessageScenes(std::vector<TScene>& scenes) {
    QWidget parent;
    parent.resize(329, 329);
    // The messages are placed over a 329 x 329 parent, offset by (4, 4).
    TGameMessages messages(&parent, QPoint(4, 4));
    messages.Show(64, 96, QStringLiteral("+ Бомба"), FromBgr(0x0000FF));
    messages.Show(300, 32, QStringLiteral("Бонус +250"), FromBgr(0xFF0000));
    std::vector<QImage> pictures;
    // Ticks 0..20, with pictures taken at ticks 0, 5, 10, 15 and 20 of every message still
    // present; Count is read again each time, so the number of pictures per capture can fall as
    // messages go.
    for (int tick = 0; tick <= 20; ++tick) {
        if (tick % 5 == 0)
            for (int i = 0; i < messages.Count(); ++i)
                pictures.push_back(PictureOf(messages.Picture(i)));
        messages.Tick();
    }
    scenes.push_back({QStringLiteral("messages"), Column(pictures), true});
}

}  // namespace

std::vector<TScene> ReferenceScenes() {
    // Resources are loaded before any scene because the panel scenes read game pictures.
    InitGameResources();
    std::vector<TScene> scenes;
    // The call order sets the order of the returned scenes.
    FieldScenes(scenes);
    PanelScenes(scenes);
    MessageScenes(scenes);
    return scenes;
}

}  // namespace brikolo::testing_support
