/*
 * Builds contact sheets for checking the game's pictures by eye, reading the files under
 * resourceDir/images. writeContactSheets reads each skin's 1x cube strip three ways: as stored,
 * with its saturation adjusted, and as that adjusted version passed through a deuteranopia
 * simulation. It lays each set out as a labelled sheet. It also deals a random field per skin,
 * keys the cubes over the tiled window background as a side panel, and shows every skin at 1x to
 * 4x. It ends with factorSheet's table of the other pictures at all four factors. A missing skin
 * strip stops it at once, while other failures are collected into the result.
 */
#include "tools/artgen/sheet.h"

#include "tools/artgen/menupictures.h"
#include "tools/artgen/skins.h"

#include <QDir>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>

namespace art {

// Lookup tables: alpha scales a value by amount/256, and gray, indexed by r + g + b (0..765),
// holds the pixel's mean plus 1 minus alpha of that mean. Each channel ends near mean + (c − mean)
// × amount / 256, so 200 keeps about 78% of the spread. Pure black becomes (1, 1, 1), because
// alpha[0] = 200/256 = 0 and gray[0] = 1.
QImage adjustSaturation(const QImage& image, int amount) {
    int alpha[256];
    for (int c = 0; c < 256; ++c) alpha[c] = ((c + 1) * amount) / 256;
    int gray[768];
    for (int s = 0; s < 768; ++s) gray[s] = (s / 3 + 1) - alpha[s / 3];
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            const int base = gray[r + g + b];
            line[x] = qRgb(std::clamp(base + alpha[r], 0, 255), std::clamp(base + alpha[g], 0, 255),
                           std::clamp(base + alpha[b], 0, 255));
        }
    }
    return out;
}

QImage simulateDeuteranopia(const QImage& image) {
    auto toLinear = [](double v) {
        // The sRGB transfer curve, so the matrix acts on linear light; toSrgb clamps first because
        // the matrix can produce values outside 0..1.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    auto toSrgb = [](double v) {
        v = std::clamp(v, 0.0, 1.0);
        return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    };
    // Each row gives one output channel, red, green or blue, as a fixed mix of the three linear
    // inputs.
    static const double m[3][3] = {{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}};
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const double c[3] = {toLinear(qRed(line[x]) / 255.0), toLinear(qGreen(line[x]) / 255.0),
                                 toLinear(qBlue(line[x]) / 255.0)};
            int o[3];
            for (int i = 0; i < 3; ++i)
                o[i] = static_cast<int>(
                    std::lround(255 * toSrgb(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2])));
            line[x] = qRgb(o[0], o[1], o[2]);
        }
    }
    return out;
}

namespace {

// A picture the game reads by NAME, drawn for the given factor.
QImage picture(const QString& resourceDir, const QString& name, int factor) {
    // Scaled pictures are always PNG under images/<factor>x. At 1x the extension varies, so the
    // first file named NAME.* in name order is taken. If no file exists, the result is a null
    // image.
    if (factor > 1)
        return QImage(QString("%1/images/%2x/%3.png").arg(resourceDir).arg(factor).arg(name));
    const QStringList found =
        QDir(resourceDir + "/images").entryList({name + ".*"}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QImage() : QImage(resourceDir + "/images/" + found.first());
}

// Rows of one picture each: its name, then 1x, 2x, 3x and 4x at their own pixels.
QImage factorSheet(const QString& resourceDir, bool& ok) {
    QStringList names = {"BG",          "DIGITAL",     "DYNAMITE",     "CB_ON_MON",   "CB_OFF_MON",
                         "CB_ON_MOFF",  "CB_OFF_MOFF", "BM_MENU_RUS",  "BM_MENU_LAT", "MAINICON_16",
                         "MAINICON_32", "MAINICON_48", "MAINICON_256", "FACES"};
    for (const MenuPicture& m : menuPictures()) names << m.Name;
    // A 160-pixel label column comes first, then the four factors left to right with 12-pixel
    // gaps; each row is as tall as its tallest image.
    const int label = 160, gap = 12;
    std::vector<std::array<QImage, 4>> rows;
    int width = 0, height = 8;
    for (const QString& name : names) {
        std::array<QImage, 4> row;
        int w = label, h = 0;
        for (int k = 1; k <= 4; ++k) {
            QImage img = picture(resourceDir, name, k);
            // A missing factor is reported and leaves its slot a null image, while the rest of the
            // row is still laid out.
            if (img.isNull()) {
                std::fprintf(stderr, "cannot read %s at %dx\n", qPrintable(name), k);
                ok = false;
                continue;
            }
            // The portraits' first two rows are enough to judge them.
            if (name == "FACES") img = img.copy(0, 0, img.width(), 64 * k);
            w += img.width() + gap;
            h = std::max(h, img.height());
            row[static_cast<std::size_t>(k - 1)] = img;
        }
        rows.push_back(row);
        width = std::max(width, w);
        height += h + gap;
    }
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(QColor(128, 128, 128));
    QPainter p(&out);
    QFont f("DejaVu Sans");
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::white);
    int y = 8;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        p.drawText(8, y + 14, names[static_cast<qsizetype>(i)]);
        int x = label, h = 0;
        for (const QImage& img : rows[i]) {
            p.drawImage(x, y, img);
            x += img.width() + gap;
            h = std::max(h, img.height());
        }
        y += h + gap;
    }
    return out;
}

QImage sheet(const std::vector<QImage>& strips, const QString& title, int scale = 2) {
    // Each row draws a 384 x 32 strip of twelve 32-pixel cubes into a 384·scale by 32·scale
    // rectangle, so a 1x strip on the default scale-2 sheet appears doubled. strips must hold
    // kSkinCount entries.
    const int label = 150, rowH = 32 * scale + 8;
    QImage out(label + 384 * scale + 8, 30 + rowH * kSkinCount, QImage::Format_RGB32);
    out.fill(QColor(60, 64, 70));
    QPainter p(&out);
    QFont f("DejaVu Sans");
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(8, 20, title);
    for (int s = 0; s < kSkinCount; ++s) {
        const int y = 30 + s * rowH;
        p.drawText(QRect(4, y, label - 8, 32 * scale), Qt::AlignVCenter | Qt::AlignLeft,
                   QString("%1 %2").arg(s, 2, 10, QChar('0')).arg(skinName(s)));
        p.drawImage(QRect(label, y, 384 * scale, 32 * scale), strips[static_cast<std::size_t>(s)]);
    }
    return out;
}

}  // namespace

bool writeContactSheets(const QString& resourceDir, const QString& prefix) {
    std::vector<QImage> plain, sat, deut;
    for (int s = 0; s < kSkinCount; ++s) {
        const QString path =
            QString("%1/images/BM_%2.bmp").arg(resourceDir).arg(s, 2, 10, QChar('0'));
        QImage strip(path);
        if (strip.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return false;
        }
        strip = strip.convertToFormat(QImage::Format_RGB32);
        plain.push_back(strip);
        // The deuteranopia view is made from the saturation-adjusted strip, not from the stored
        // one.
        sat.push_back(adjustSaturation(strip, 200));
        deut.push_back(simulateDeuteranopia(sat.back()));
    }
    bool ok = sheet(plain, "as stored").save(prefix + "-plain.png");
    ok = sheet(sat, "saturation 200").save(prefix + "-saturation.png") && ok;
    ok = sheet(deut, "saturation 200, deuteranopia").save(prefix + "-deuteranopia.png") && ok;
    // A dealt field per skin, as the board shows it.
    QImage fields(4 * 330, 4 * 330, QImage::Format_RGB32);
    fields.fill(QColor(90, 90, 90));
    QPainter p(&fields);
    // A fixed seed deals the same field on every run, so sheets from different runs can be
    // compared.
    std::mt19937 rng(7);
    for (int s = 0; s < kSkinCount; ++s) {
        // Four skins per row in 330-pixel cells, each holding a 320-pixel board of 10 x 10 cubes;
        // k picks one of the strip's twelve cubes.
        const int ox = (s % 4) * 330 + 5, oy = (s / 4) * 330 + 5;
        p.fillRect(ox, oy, 320, 320, Qt::black);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                const int k = static_cast<int>(rng() % 12);
                p.drawImage(QPoint(ox + x * 32, oy + y * 32), sat[static_cast<std::size_t>(s)],
                            QRect(k * 32, 0, 32, 32));
            }
    }
    p.end();
    ok = fields.save(prefix + "-field.png") && ok;
    // The side panel: cubes drawn over the window's background, with the
    // colour the saturation adjustment gives pure black left out.
    const QImage bg(resourceDir + "/images/BG.png");
    QImage panel(4 * 136, 4 * 104, QImage::Format_RGB32);
    QPainter pp(&panel);
    for (int y = 0; y < panel.height(); y += 119)
        for (int x = 0; x < panel.width(); x += 119) pp.drawImage(x, y, bg);
    for (int s = 0; s < kSkinCount; ++s) {
        QImage keyed = sat[static_cast<std::size_t>(s)].convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < keyed.height(); ++y)
            for (int x = 0; x < keyed.width(); ++x)
                if ((keyed.pixel(x, y) & 0xFFFFFFu) == 0x010101u) keyed.setPixel(x, y, 0);
        // Each skin gets a 136 x 104 cell: its twelve cubes in four columns and three rows of 32,
        // offset by 4 pixels.
        const int ox = (s % 4) * 136 + 4, oy = (s / 4) * 104 + 4;
        for (int k = 0; k < 12; ++k)
            pp.drawImage(QPoint(ox + (k % 4) * 32, oy + (k / 4) * 32), keyed,
                         QRect(k * 32, 0, 32, 32));
    }
    pp.end();
    ok = panel.save(prefix + "-panel.png") && ok;
    // Each factor's strips at their own pixels, as the game shows them.
    for (int k = 1; k <= 4; ++k) {
        std::vector<QImage> strips;
        for (int s = 0; s < kSkinCount; ++s) {
            const QImage strip =
                picture(resourceDir, QString("BM_%1").arg(s, 2, 10, QChar('0')), k);
            if (strip.isNull()) {
                std::fprintf(stderr, "cannot read skin %d at %dx\n", s, k);
                return false;
            }
            // Each factor's strips are drawn at that same factor, so every cube sheet shows its
            // strips pixel for pixel.
            strips.push_back(adjustSaturation(strip, 200));
        }
        ok = sheet(strips, QString("%1x, saturation 200").arg(k), k)
                 .save(QString("%1-cubes-%2x.png").arg(prefix).arg(k)) &&
             ok;
    }
    // factorSheet takes ok by reference and clears it for any picture it cannot read; it runs
    // before && ok is read, so its failures count in the result.
    return factorSheet(resourceDir, ok).save(prefix + "-pictures.png") && ok;
}

}  // namespace art
