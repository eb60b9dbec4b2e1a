// Draws the wizard's side picture (119 x 249, 256 colours) and the program
// icon (32 x 32), and both again at 2, 3 and 4 times their size for screens
// with that many device pixels per unit (side@2x.png ...). Run once; the
// PNGs are kept beside this file.
//   makeart <output folder>
#include "tools/artgen/quantize.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor CubeColours[] = {QColor(220, 50, 50),  QColor(240, 170, 30), QColor(60, 170, 70),
                              QColor(50, 120, 220), QColor(160, 70, 200), QColor(30, 180, 190)};

void DrawCube(QPainter& p, QRectF r, const QColor& c) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(0.5, c);
    g.setColorAt(1, c.darker(160));
    p.setPen(QPen(c.darker(220), 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.width() / 6, r.width() / 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QRectF(r.left() + r.width() * 0.18, r.top() + r.height() * 0.14, r.width() * 0.34,
                         r.height() * 0.22));
}

// At scale 1 the picture as it has always been; at larger scales the same
// drawing with every coordinate multiplied.
QImage SidePicture(int scale) {
    QImage img(119 * scale, 249 * scale, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QLinearGradient sky(0, 0, 0, 249);
    sky.setColorAt(0, QColor(24, 32, 92));
    sky.setColorAt(0.6, QColor(70, 84, 170));
    sky.setColorAt(1, QColor(190, 180, 240));
    p.fillRect(img.rect(), sky);
    // faint grid of the playing field
    p.setPen(QColor(255, 255, 255, 28));
    for (int x = 3; x < 119; x += 16) p.drawLine(x, 0, x, 249);
    for (int y = 5; y < 249; y += 16) p.drawLine(0, y, 119, y);
    // a falling line of cubes and a stacked floor
    const int size = 22;
    int k = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            if (row == 0 && (col == 1 || col == 3)) continue;
            DrawCube(p, QRectF(4 + col * size, 249 - 6 - (row + 1) * size, size - 1, size - 1),
                     CubeColours[(k++ * 5 + row) % 6]);
        }
    for (int i = 0; i < 4; ++i)
        DrawCube(p, QRectF(48 - i * 4 + (i % 2) * 12, 40 + i * 34, size - 1, size - 1),
                 CubeColours[(i + 2) % 6]);
    // motion streaks above the falling cubes
    p.setPen(QPen(QColor(255, 255, 255, 70), 2));
    for (int i = 0; i < 4; ++i) {
        const double x = 48 - i * 4 + (i % 2) * 12 + size / 2.0;
        p.drawLine(QPointF(x - 5, 40 + i * 34 - 12), QPointF(x - 5, 40 + i * 34 - 3));
        p.drawLine(QPointF(x + 5, 40 + i * 34 - 10), QPointF(x + 5, 40 + i * 34 - 3));
    }
    p.end();
    // The 1x picture keeps the conversion it was made with; the larger ones
    // get a palette fitted to their own colours, so the sky stays smooth and
    // the grid faint.
    if (scale == 1)
        return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    return art::toIndexed8(img);
}

QImage Icon(int scale) {
    QImage img(32 * scale, 32 * scale, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    DrawCube(p, QRectF(1, 1, 15, 15), CubeColours[0]);
    DrawCube(p, QRectF(16, 1, 15, 15), CubeColours[3]);
    DrawCube(p, QRectF(1, 16, 15, 15), CubeColours[2]);
    DrawCube(p, QRectF(16, 16, 15, 15), CubeColours[1]);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeart <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = SidePicture(1).save(dir + QStringLiteral("/side.png")) &&
              Icon(1).save(dir + QStringLiteral("/icon.png"));
    for (int scale = 2; scale <= 4; ++scale) {
        const QString suffix = QStringLiteral("@%1x.png").arg(scale);
        ok = SidePicture(scale).save(dir + QStringLiteral("/side") + suffix) && ok;
        ok = Icon(scale).save(dir + QStringLiteral("/icon") + suffix) && ok;
    }
    return ok ? 0 : 1;
}
