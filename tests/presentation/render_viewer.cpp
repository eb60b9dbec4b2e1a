// Plays the board animations in a window and saves chosen frames, as the
// player would see them, into one contact sheet (and one picture per frame).
// Usage: render_viewer [output folder [cube set 0..15]]   (under Xvfb or a desktop)
// The board is drawn at the screen's whole scale factor: QT_SCALE_FACTOR=2
// or 3 shows it at 2x or 3x, from the cube set drawn for that factor (or
// from the stand-in cubes, drawn for it here).
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

#include "presentation/boardrenderer.h"
#include "presentation/fieldview.h"
#include "presentation/pictures.h"
#ifdef VIEWER_WITH_ENGINE
#include "engine/engine.h"
#include "presentation/boardview.h"
#endif

using namespace brikolo;

namespace {

// Stand-in pictures until the real cube sets exist: a shaded square with a
// number, so turns and stretches are easy to follow; drawn for the factor.
QImage MakeSkin(int factor) {
    QImage skin = ScaledImage(12 * 32, 32, QImage::Format_RGB32, factor);
    QPainter p(&skin);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < 12; ++k) {
        const QColor base = QColor::fromHsv(k * 30, 200, 230);
        QLinearGradient g(32 * k, 0, 32 * k + 32, 32);
        g.setColorAt(0, base.lighter(150));
        g.setColorAt(1, base.darker(160));
        p.fillRect(32 * k, 0, 32, 32, g);
        p.setPen(base.darker(250));
        p.drawRect(32 * k, 0, 31, 31);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(32 * k, 0, 32, 32), Qt::AlignCenter, QString::number(k));
    }
    return skin;
}

struct Shot {
    QString label;
    QImage image;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("render-frames");
    QDir().mkpath(out);

    TGameField field;
    field.Width = field.Height = 10;
    field.Cells.resize(100);
    QRandomGenerator random(7);
    for (auto& c : field.Cells) c = static_cast<std::uint8_t>(random.bounded(7));

    const int factor =
        std::clamp(static_cast<int>(std::lround(app.devicePixelRatio())), 1, MaxScale);
    TBoardRenderer renderer(&field, factor);
    renderer.SkinStrip().LoadFromImage(MakeSkin(factor));
#ifdef VIEWER_WITH_RESOURCES
    // A second argument picks one of the game's own cube sets, where it is
    // drawn for the factor.
    if (argc > 2) {
        const QImage skin = NativePicture(
            GamePictures(),
            QStringLiteral("BM_%1").arg(QString::fromLocal8Bit(argv[2]).toInt(), 2, 10, QChar('0')),
            factor, QSize(384, 32));
        if (!skin.isNull())
            renderer.SkinStrip().LoadFromImage(skin);
        else
            std::printf("cube set %s is not drawn for %dx: the stand-in cubes are shown\n", argv[2],
                        factor);
    }
#endif
    TFieldView view(renderer);
    view.setWindowTitle(QStringLiteral("Brikolo board"));
    view.show();
    view.Attach();
    const auto showFrame = renderer.OnRefresh;

    std::vector<Shot> shots;
    int frame = 0;
    std::set<int> wanted;
    QString name;
    renderer.OnRefresh = [&] {
        showFrame();
        if (wanted.count(frame) != 0)
            shots.push_back({QStringLiteral("%1 #%2").arg(name).arg(frame), view.grab().toImage()});
        ++frame;
    };
    auto play = [&](const QString& what, std::set<int> frames, const std::function<void()>& run) {
        name = what;
        wanted = std::move(frames);
        frame = 0;
        run();
        std::printf("%s: %d frames\n", qPrintable(what), frame);
    };

    renderer.Settings.DelayChangeCubs = 0;
    renderer.Settings.DelayDecCubs = 0;
    renderer.Settings.DelayDownCubs = 0;
    renderer.DrawField();

    play("select", {3}, [&] { renderer.AnimateSelect(3, 3); });
    play("deselect", {3}, [&] { renderer.AnimateDeselect(3, 3); });
    play("swap right", {10, 40, 70}, [&] { renderer.AnimateSwap(2, 2, 3, 2); });
    std::swap(field.Cells[11], field.Cells[12]);
    renderer.DrawField();
    play("swap above", {10, 40, 70}, [&] { renderer.AnimateSwap(7, 3, 7, 2); });
    std::swap(field.Cells[16], field.Cells[26]);
    renderer.DrawField();

    const TCubs cut{{4, 6, 0}, {5, 6, 0}, {6, 6, 0}};
    play("vanish", {6}, [&] { renderer.AnimateVanish(cut); });
    for (const TCub& c : cut)
        field.Cells[static_cast<std::size_t>((c.y - 1) * 10 + c.x - 1)] = EmptyCell;
    TCubs line;
    for (int i = 1; i <= 10; ++i) line.push_back({i, 1, 9 + i % 3});
    renderer.Settings.ScrollDownCubs = 0;
    play("shift top standard", {15}, [&] { renderer.AnimateShiftIn(ndTop, cut, line); });
    renderer.DrawField();
    renderer.Settings.AppearanceNewCube = AppearanceUnrolled;
    play("shift top unrolled", {15}, [&] { renderer.AnimateShiftIn(ndTop, cut, line); });
    renderer.DrawField();
    const TCubs rowHoles{{4, 6, 0}};
    renderer.Settings.AppearanceNewCube = AppearanceStandard;
    play("shift left", {20}, [&] { renderer.AnimateShiftIn(ndLeft, rowHoles, line); });
    renderer.DrawField();
    play("turn column 5 down", {12}, [&] { renderer.AnimateRotateColumn(5, true); });
    play("turn row 8 left", {12}, [&] { renderer.AnimateRotateRow(8, false); });
    play("appear", {4}, [&] { renderer.AnimateAppear(cut); });

#ifdef VIEWER_WITH_ENGINE
    // A few real moves of the engine, refilled from the right.
    TRendererBoardView board(renderer);
    TNullSounds sounds;
    struct Shell : TAgreeingShell {
        void PauseGame() override {}  // the viewer plays on at once
    } shell;
    TRandom engineRandom(99);
    TEngine engine(board, sounds, shell, engineRandom);
    renderer.SetField(&engine.Field());
    renderer.Settings = TAnimationSettings{};  // the default speeds
    engine.Options.AutomaticSearchSecondMove = false;
    engine.Options.TypeGame = gsCustom;
    engine.Options.WhatShowNewField = 4;
    engine.Tables.CustomLevels = {TOneGame{FinalThreshold, ndRight, 6, 3, -1}};
    play("new field from the left", {20}, [&] { engine.StartNewGame(); });
    for (int move = 0; move < 2; ++move) {
        const int need = engine.State().LineLength - 1;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        for (int x = 1; x <= 9 && x1 == 0; ++x)
            for (int y = 1; y <= 9 && x1 == 0; ++y)
                if (engine.TryExchange(x, y, x + 1, y) >= need) {
                    x1 = x, y1 = y, x2 = x + 1, y2 = y;
                } else if (engine.TryExchange(x, y, x, y + 1) >= need) {
                    x1 = x, y1 = y, x2 = x, y2 = y + 1;
                }
        if (x1 == 0) break;
        play(QStringLiteral("move %1").arg(move + 1), {50, 110, 125, 140}, [&] {
            engine.SelectCell(x1, y1);
            engine.SelectCell(x2, y2);
            engine.ExchangeSelected();
        });
    }
#endif

    // Contact sheet: four frames a row, each with its label.
    const int cols = 4, cellW = 330, cellH = 350;
    const int rows = (static_cast<int>(shots.size()) + cols - 1) / cols;
    QImage sheet = ScaledImage(cols * cellW, rows * cellH, QImage::Format_RGB32, factor);
    sheet.fill(QColor(60, 60, 60));
    QPainter p(&sheet);
    p.setPen(Qt::white);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const int x = static_cast<int>(i) % cols * cellW, y = static_cast<int>(i) / cols * cellH;
        p.drawImage(x + 5, y + 25, shots[i].image);
        p.drawText(x + 5, y + 18, shots[i].label);
        shots[i].image.save(QStringLiteral("%1/frame-%2.png").arg(out).arg(i, 2, 10, QChar('0')));
    }
    p.end();
    sheet.save(out + QStringLiteral("/sheet.png"));
    std::printf("%zu frames saved in %s\n", shots.size(), qPrintable(out));
    return 0;
}
