// The generated artwork beyond the game's own 1x pictures: every picture
// drawn again for the scale factors 2, 3 and 4, the installer's pictures
// likewise, and the icons a desktop shows for the installed program.
#include "resources/gameresources.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

using brikolo::GamePicture;

// The small pictures of the menu items.
const QStringList& MenuPictureNames() {
    static const QStringList names = {
        "MENU_NEWGAME", "MENU_SAVE", "MENU_LOAD", "MENU_CUBES", "MENU_GLORY",     "MENU_GAMEOVER",
        "MENU_PAUSE",   "MENU_QUIT", "MENU_MIX",  "MENU_BOSS",  "MENU_MIXSKIN",   "MENU_BUYBOMB",
        "MENU_OPTIONS", "MENU_HELP", "MENU_SITE", "MENU_ABOUT", "MENU_WINDOWSIZE"};
    return names;
}

const QStringList& GamePictureNames() {
    static const QStringList names = [] {
        QStringList n = {"BG",          "DIGITAL",     "DYNAMITE",    "FACES",       "CB_ON_MON",
                         "CB_OFF_MON",  "CB_ON_MOFF",  "CB_OFF_MOFF", "BM_MENU_RUS", "BM_MENU_LAT",
                         "MAINICON_16", "MAINICON_32", "MAINICON_48", "MAINICON_256"};
        for (int s = 0; s < 16; ++s) n << QString("BM_%1").arg(s, 2, 10, QChar('0'));
        n << MenuPictureNames();
        return n;
    }();
    return names;
}

QImage Premultiplied(const QImage& img) {
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int Channel(QRgb c, int i) {
    return i == 0 ? qRed(c) : i == 1 ? qGreen(c) : i == 2 ? qBlue(c) : qAlpha(c);
}

// Each k x k block averaged into one pixel.
QImage BoxDown(const QImage& big, int k) {
    QImage out(big.width() / k, big.height() / k, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx)
                    for (int i = 0; i < 4; ++i)
                        sum[i] += Channel(big.pixel(x * k + dx, y * k + dy), i);
            const int n = k * k;
            out.setPixel(x, y,
                         qRgba((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n,
                               (sum[3] + n / 2) / n));
        }
    return out;
}

double MeanAbsDiff(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int i = 0; i < 4; ++i)
                sum += std::abs(Channel(a.pixel(x, y), i) - Channel(b.pixel(x, y), i));
    return sum / (4.0 * a.width() * a.height());
}

// Mean squared difference between neighbouring pixels.
double Roughness(const QImage& img) {
    double sum = 0;
    for (int y = 0; y + 1 < img.height(); ++y)
        for (int x = 0; x + 1 < img.width(); ++x) {
            const QRgb c = img.pixel(x, y), right = img.pixel(x + 1, y), down = img.pixel(x, y + 1);
            for (int i = 0; i < 4; ++i) {
                const double dx = Channel(right, i) - Channel(c, i);
                const double dy = Channel(down, i) - Channel(c, i);
                sum += dx * dx + dy * dy;
            }
        }
    return sum / (double(img.width()) * img.height());
}

// How sharp the k x picture is beside the 1x one. An edge drawn at k x stays
// one pixel wide, so this is near 1 for edges; enlarging spreads every step
// of the 1x picture over k pixels and brings it down to about 1/k.
double Sharpness(const QImage& one, const QImage& big, int k) {
    return Roughness(big) * k / std::max(Roughness(one), 1e-9);
}

// Of the 1x pixels that differ from a neighbour (where a drawing has detail),
// the share whose k x k block in the larger picture is one flat colour: all
// of them when the larger picture is the 1x one with its pixels enlarged.
double FlatBlockShare(const QImage& one, const QImage& big, int k) {
    int detailed = 0, flat = 0;
    for (int y = 1; y + 1 < one.height(); ++y)
        for (int x = 1; x + 1 < one.width(); ++x) {
            bool alike = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    alike = alike && one.pixel(x + dx, y + dy) == one.pixel(x, y);
            if (alike) continue;
            ++detailed;
            bool same = true;
            for (int dy = 0; dy < k && same; ++dy)
                for (int dx = 0; dx < k && same; ++dx)
                    same = big.pixel(x * k + dx, y * k + dy) == big.pixel(x * k, y * k);
            if (same) ++flat;
        }
    return detailed == 0 ? 0.0 : double(flat) / detailed;
}

// Each pixel replaced by the nearest colour of the palette of `indexed`,
// when that picture has one.
QImage InPalette(const QImage& img, const QImage& indexed) {
    if (indexed.format() != QImage::Format_Indexed8) return img;
    const QList<QRgb> table = indexed.colorTable();
    std::map<QRgb, QRgb> nearest;
    QImage out = img;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = out.pixel(x, y);
            auto it = nearest.find(c);
            if (it == nearest.end()) {
                QRgb best = table.front();
                int bestDistance = 1 << 30;
                for (QRgb t : table) {
                    const int dr = qRed(c) - qRed(t), dg = qGreen(c) - qGreen(t),
                              db = qBlue(c) - qBlue(t);
                    const int d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = t;
                    }
                }
                it = nearest.emplace(c, best | 0xFF000000u).first;
            }
            out.setPixel(x, y, it->second);
        }
    return out;
}

// The larger picture is the 1x drawing at the same places (averaged back
// down it gives the 1x picture up to the 1x palette: by at most `limit` per
// channel on average), drawn afresh rather than enlarged (its detail blocks
// are not flat, its edges sharper than any smoothly enlarged 1x picture's).
void ExpectDrawnAfresh(const QImage& oneIn, const QImage& bigIn, int k, double limit = 3.0) {
    const QImage one = Premultiplied(oneIn), big = Premultiplied(bigIn);
    ASSERT_EQ(big.size(), one.size() * k);
    EXPECT_LE(MeanAbsDiff(InPalette(BoxDown(big, k), oneIn), one), limit)
        << "not the 1x drawing at the same places";
    EXPECT_LT(FlatBlockShare(one, big, k), 0.75) << "the 1x pixels enlarged";
    const QImage smooth =
        one.scaled(one.size() * k, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(Sharpness(one, big, k), 1.4 * Sharpness(one, smooth, k))
        << "no sharper than the 1x picture smoothly enlarged";
}

TEST(ScaledArt, EveryPictureHasEachFactorAtExactlyThatSize) {
    for (const QString& name : GamePictureNames()) {
        const QImage one = GamePicture(name);
        ASSERT_FALSE(one.isNull()) << name.toStdString();
        for (int k = 2; k <= 4; ++k) {
            SCOPED_TRACE(QString("%1 at %2x").arg(name).arg(k).toStdString());
            const QString path = QString(":/%1@%2x").arg(name).arg(k);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.read(4) == "\x89PNG");
            const QImage big = GamePicture(name, k);
            EXPECT_EQ(big.size(), one.size() * k);
            EXPECT_EQ(big.devicePixelRatio(), k);
        }
    }
}

TEST(ScaledArt, EveryScaledPictureBelongsToAOneTimesPicture) {
    brikolo::InitGameResources();
    int scaled = 0;
    for (const QString& entry : QDir(":/").entryList(QDir::Files)) {
        const qsizetype at = entry.lastIndexOf('@');
        if (at < 0) continue;
        ++scaled;
        const QString suffix = entry.mid(at);
        EXPECT_TRUE(suffix == "@2x" || suffix == "@3x" || suffix == "@4x") << entry.toStdString();
        EXPECT_TRUE(GamePictureNames().contains(entry.left(at))) << entry.toStdString();
    }
    EXPECT_EQ(scaled, 3 * GamePictureNames().size());
}

TEST(ScaledArt, EachFactorIsTheOneTimesDrawingDrawnAfresh) {
    for (const QString& name : GamePictureNames())
        for (int k = 2; k <= 4; ++k) {
            SCOPED_TRACE(QString("%1 at %2x").arg(name).arg(k).toStdString());
            ExpectDrawnAfresh(GamePicture(name), GamePicture(name, k), k);
        }
}

// Enlarged another way than Qt's smooth scaling: every pixel repeated k x k
// times, then each pixel the mean of the k x k window around it.
QImage BlurredBlocks(const QImage& one, int k) {
    const QImage blocks = one.scaled(one.size() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage out(blocks.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int sum[4] = {0, 0, 0, 0}, n = 0;
            for (int dy = -k / 2; dy < k - k / 2; ++dy)
                for (int dx = -k / 2; dx < k - k / 2; ++dx) {
                    const int sx = std::clamp(x + dx, 0, out.width() - 1);
                    const int sy = std::clamp(y + dy, 0, out.height() - 1);
                    for (int i = 0; i < 4; ++i) sum[i] += Channel(blocks.pixel(sx, sy), i);
                    ++n;
                }
            out.setPixel(x, y, qRgba(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n));
        }
    return out;
}

TEST(ScaledArt, EnlargedPicturesAreTold) {
    // The checks above refuse a 1x picture merely enlarged, with its pixels
    // repeated or smoothed by another filter than theirs, and a picture of
    // another drawing. (The marble BG has no edges for the sharpness to
    // judge: a blurred enlargement of it comes close to its own drawing.)
    for (const char* name : {"BM_06", "DIGITAL", "FACES", "BG"}) {
        const QImage one = Premultiplied(GamePicture(name));
        for (int k = 2; k <= 4; ++k) {
            SCOPED_TRACE(QString("%1 at %2x").arg(name).arg(k).toStdString());
            const QImage blocks =
                one.scaled(one.size() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            EXPECT_GE(FlatBlockShare(one, Premultiplied(blocks), k), 0.75);
            if (QString(name) == "BG") continue;
            const QImage smooth =
                one.scaled(one.size() * k, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LE(Sharpness(one, BlurredBlocks(one, k), k), 1.4 * Sharpness(one, smooth, k));
        }
    }
    for (int k = 2; k <= 4; ++k)
        EXPECT_GT(MeanAbsDiff(BoxDown(Premultiplied(GamePicture("BM_07", k)), k),
                              Premultiplied(GamePicture("BM_06"))),
                  3.0);
}

// ---- the installer's pictures ---------------------------------------------

QString InstallerArt(const QString& file) {
    return QStringLiteral(BRIKOLO_SOURCE_DIR "/installer/art/") + file;
}

TEST(InstallerArt, SideAndIconAreDrawnAfreshForEachFactor) {
    for (const char* name : {"side", "icon"}) {
        const QImage one(InstallerArt(QString("%1.png").arg(name)));
        ASSERT_FALSE(one.isNull()) << name;
        std::vector<QImage> averaged;
        for (int k = 2; k <= 4; ++k) {
            SCOPED_TRACE(QString("%1@%2x").arg(name).arg(k).toStdString());
            const QImage big(InstallerArt(QString("%1@%2x.png").arg(name).arg(k)));
            ASSERT_FALSE(big.isNull());
            // The side picture keeps its 256 colours at every size.
            EXPECT_EQ(big.format() == QImage::Format_Indexed8,
                      one.format() == QImage::Format_Indexed8);
            // The 1x side picture was cut down to 256 colours by a coarse
            // fixed conversion (bands across its sky); the larger ones have a
            // palette fitted to them, so their colours stray further from it.
            ExpectDrawnAfresh(one, big, k, QString(name) == "side" ? 7.0 : 3.0);
            averaged.push_back(BoxDown(Premultiplied(big), k));
#ifdef WITH_INSTALLER_RESOURCES
            EXPECT_TRUE(QFile::exists(QString(":/installer/%1@%2x.png").arg(name).arg(k)));
#endif
        }
        // Among themselves the larger pictures agree closely.
        for (std::size_t i = 1; i < averaged.size(); ++i)
            EXPECT_LE(MeanAbsDiff(averaged[0], averaged[i]), 3.0) << name << " at " << i + 2 << "x";
    }
}

// ---- icons for the desktop ------------------------------------------------

QString ThemeIconPath(int size) {
    return QStringLiteral(BRIKOLO_SOURCE_DIR
                          "/resources/icons/hicolor/%1x%1/apps/"
                          "org.brikolo.Brikolo.png")
        .arg(size);
}

// Runs of fully opaque pixels along a line; false when a pixel is neither
// fully opaque nor fully clear (an edge off the pixel grid).
bool OpaqueRuns(const QImage& img, bool row, int at, int& runs) {
    runs = 0;
    bool inside = false;
    const int length = row ? img.width() : img.height();
    for (int i = 0; i < length; ++i) {
        const int alpha = qAlpha(row ? img.pixel(i, at) : img.pixel(at, i));
        if (alpha != 0 && alpha != 255) return false;
        if (alpha == 255 && !inside) ++runs;
        inside = alpha == 255;
    }
    return true;
}

TEST(ThemeIcons, EverySizeIsFourTilesWithEdgesOnWholePixels) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = QImage(ThemeIconPath(size)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        // Through the middle of the top and the bottom tiles, and of the
        // left and the right ones: two tiles with sharp edges each time.
        for (int at : {size / 4, size - 1 - size / 4}) {
            int runs = 0;
            EXPECT_TRUE(OpaqueRuns(icon, true, at, runs)) << "row " << at;
            EXPECT_EQ(runs, 2) << "row " << at;
            EXPECT_TRUE(OpaqueRuns(icon, false, at, runs)) << "column " << at;
            EXPECT_EQ(runs, 2) << "column " << at;
        }
        // The tiles' corners are rounded, so the icon's own corners let the
        // panel through.
        for (QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_LT(qAlpha(icon.pixel(corner)), 255);
    }
}

TEST(ThemeIcons, TheFourTilesKeepTheirColoursAtEverySize) {
    // The same four hues at every size, so the small icon is recognisably
    // the large one: red and yellow above, blue and green below.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = QImage(ThemeIconPath(size)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(icon.isNull());
        const int a = size / 4, b = size - 1 - size / 4;
        const std::vector<std::pair<QPoint, int>> tiles = {
            {{a, a}, 0}, {{b, a}, 55}, {{a, b}, 220}, {{b, b}, 130}};
        for (const auto& [at, hue] : tiles) {
            const QColor c = QColor::fromRgba(icon.pixel(at));
            const int d = std::abs(c.hsvHue() - hue);
            EXPECT_LE(std::min(d, 360 - d), 25) << "tile at " << at.x() << "," << at.y();
        }
    }
}

}  // namespace
