// Every picture and sound compiled into the game: present under its name,
// with the size and format the game expects, and cube sets a player can read,
// also in the pictures drawn for the larger scale factors.
#include "resources/gameresources.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Fixture for the tests that read the game's compiled pictures and sounds; the CubeMeasures test
// is declared with TEST and runs without it.
class Resources : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite, so InitGameResources has been called before
    // any resource is read or scaled.
    static void SetUpTestSuite() { brikolo::InitGameResources(); }
};

// Reads through Qt's ":/" resource prefix; a name that cannot be opened gives an empty array,
// which callers assert against before decoding.
QByteArray readResource(const QString& name) {
    QFile f(":/" + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Little-endian 32-bit read of bytes at to at+3, which the caller must keep inside b. Each byte
// goes through unsigned char first, so a byte of 0x80 or more is not sign-extended into the high
// bits: bytes 10 20 30 40 (hex) give 0x40302010.
std::uint32_t le32(const QByteArray& b, int at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Little-endian 16-bit read with the same unsigned widening as le32; bytes 0x18 0x00 give 24.
std::uint16_t le16(const QByteArray& b, int at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// Bits per pixel written in a BMP file's header, or 0 when it is no BMP.
int bmpBits(const QByteArray& b) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header, whose bit count sits at
    // offset 28.
    if (b.size() < 54 || !b.startsWith("BM")) return 0;
    return le16(b, 28);
}

struct PictureCase {
    const char* name;
    int width, height;
    int bmpBits;  // 8 or 24 for pictures kept as BMP of that depth, 0 for PNG
};

// The seventeen entries starting with MENU_ are the ones the menu test counts; BM_MENU_RUS and
// BM_MENU_LAT do not start with MENU_ and are left out of it.
const PictureCase kPictures[] = {
    {"BG", 119, 119, 0},
    {"DIGITAL", 180, 22, 24},
    {"DYNAMITE", 16, 16, 0},
    {"FACES", 224, 960, 8},
    {"CB_ON_MON", 13, 13, 0},
    {"CB_OFF_MON", 13, 13, 0},
    {"CB_ON_MOFF", 13, 13, 0},
    {"CB_OFF_MOFF", 13, 13, 0},
    {"BM_MENU_RUS", 16, 16, 0},
    {"BM_MENU_LAT", 16, 16, 0},
    {"MAINICON_16", 16, 16, 0},
    {"MAINICON_32", 32, 32, 0},
    {"MAINICON_48", 48, 48, 0},
    {"MAINICON_256", 256, 256, 0},
    {"MENU_NEWGAME", 16, 16, 0},
    {"MENU_SAVE", 16, 16, 0},
    {"MENU_LOAD", 16, 16, 0},
    {"MENU_CUBES", 16, 16, 0},
    {"MENU_GLORY", 16, 16, 0},
    {"MENU_GAMEOVER", 16, 16, 0},
    {"MENU_PAUSE", 16, 16, 0},
    {"MENU_QUIT", 16, 16, 0},
    {"MENU_MIX", 16, 16, 0},
    {"MENU_BOSS", 16, 16, 0},
    {"MENU_MIXSKIN", 16, 16, 0},
    {"MENU_BUYBOMB", 16, 16, 0},
    {"MENU_OPTIONS", 16, 16, 0},
    {"MENU_HELP", 16, 16, 0},
    {"MENU_SITE", 16, 16, 0},
    {"MENU_ABOUT", 16, 16, 0},
    {"MENU_WINDOWSIZE", 16, 16, 0},
};

// Checks the stored bytes, not the scaled pictures: each must decode, have the listed 1x size, and
// use the listed container and depth.
TEST_F(Resources, EveryPictureHasItsSizeAndFormat) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = readResource(c.name);
        ASSERT_FALSE(bytes.isEmpty());
        const QImage img = QImage::fromData(bytes);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), c.width);
        EXPECT_EQ(img.height(), c.height);
        if (c.bmpBits != 0) {
            EXPECT_EQ(bmpBits(bytes), c.bmpBits);
        } else {
            // A PNG file opens with the byte 0x89 followed by the letters PNG.
            EXPECT_TRUE(bytes.startsWith("\x89PNG"));
        }
        // An 8-bit BMP must also decode to Qt's indexed format, with a palette of at most 256
        // entries.
        if (c.bmpBits == 8) {
            EXPECT_EQ(img.format(), QImage::Format_Indexed8);
            EXPECT_LE(img.colorCount(), 256);
        }
    }
}

// Runs over the MENU_ pictures at factors 1 to 4, converted to ARGB32 so qAlpha reads the
// transparency whatever the stored format.
TEST_F(Resources, MenuPicturesAreDistinctFiguresOnAClearGround) {
    std::vector<std::pair<std::string, QImage>> seen;
    for (const PictureCase& c : kPictures) {
        if (!QString(c.name).startsWith("MENU_")) continue;
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(k) + "x");
            const QImage img =
                brikolo::GamePicture(c.name, k).convertToFormat(QImage::Format_ARGB32);
            // The factor multiplies both sides: 3x must give 48 by 48.
            ASSERT_EQ(img.size(), QSize(16, 16) * k);
            int clear = 0, solid = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const int a = qAlpha(img.pixel(x, y));
                    clear += a == 0;
                    solid += a == 255;
                }
            // The menu shows through around the figure, and the figure is
            // a solid shape rather than a faint one.
            const int n = img.width() * img.height();
            // Integer thresholds: at 1x n is 256, so more than 25 pixels must be fully clear and
            // more than 51 fully opaque; partly transparent edge pixels count toward neither.
            EXPECT_GT(clear, n / 10);
            EXPECT_GT(solid, n / 5);
            // Distinctness is checked at 1x only, each picture against those before it, so a
            // picture stored under two names fails on the second name.
            if (k == 1) {
                for (const auto& [name, other] : seen) EXPECT_NE(img, other) << name;
                seen.emplace_back(c.name, img);
            }
        }
    }
    // The count fails if a MENU_ entry is dropped from the table or no longer starts with MENU_.
    EXPECT_EQ(seen.size(), 17u);
}

// Every cube set, 1x and drawn for each larger factor.
struct ScaledStrip {
    int skin, factor;
    QImage strip;
};

// Builds 64 strips, skins 0 to 15 at factors 1 to 4; the skin number is zero-padded to two digits,
// so skin 7 is asked for as BM_07.
std::vector<ScaledStrip> AllStrips() {
    std::vector<ScaledStrip> all;
    for (int s = 0; s < 16; ++s)
        for (int k = 1; k <= 4; ++k)
            all.push_back(
                {s, k, brikolo::GamePicture(QString("BM_%1").arg(s, 2, 10, QChar('0')), k)});
    return all;
}

// Trace label for one strip, such as "BM_07 at 3x".
std::string Describe(const ScaledStrip& s) {
    return QString("BM_%1 at %2x").arg(s.skin, 2, 10, QChar('0')).arg(s.factor).toStdString();
}

// Reads each skin's stored file rather than GamePicture: an 8-bit BMP of 384 by 32, twelve
// 32-pixel cubes side by side. Masking with 0xFFFFFF drops alpha, so only the colour must be
// black.
TEST_F(Resources, SkinsAreEightBitStripsOfTwelveCubes) {
    for (int s = 0; s < 16; ++s) {
        const QString name = QString("BM_%1").arg(s, 2, 10, QChar('0'));
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = readResource(name);
        ASSERT_EQ(bmpBits(bytes), 8);
        const QImage img = QImage::fromData(bytes);
        ASSERT_EQ(img.format(), QImage::Format_Indexed8);
        EXPECT_EQ(img.size(), QSize(384, 32));
        EXPECT_LE(img.colorCount(), 256);
        // The corners of every cube are pure black: after the saturation
        // adjustment black becomes the side panel's transparent RGB(1, 1, 1).
        for (int k = 0; k < 12; ++k)
            for (QPoint p : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
                EXPECT_EQ(img.pixel(k * 32 + p.x(), p.y()) & 0xFFFFFFu, 0u) << "cube " << k;
    }
}

// Covers factors 2 to 4, since 1x was checked on the stored file above. At factor 2 a cube is 64
// pixels and the strip 768 by 64, and the corners tested are at 0 and 63 in each cube.
TEST_F(Resources, ScaledSkinsKeepTheStripAndItsColourKey) {
    for (const ScaledStrip& s : AllStrips()) {
        if (s.factor == 1) continue;
        SCOPED_TRACE(Describe(s));
        const int k = s.factor, cube = 32 * k;
        ASSERT_EQ(s.strip.size(), QSize(384 * k, cube));
        // Pure black around every cube, as at 1x: the game turns it into the
        // side panel's transparent colour.
        for (int c = 0; c < 12; ++c)
            for (QPoint p : {QPoint(0, 0), QPoint(cube - 1, 0), QPoint(0, cube - 1),
                             QPoint(cube - 1, cube - 1)})
                EXPECT_EQ(s.strip.pixel(c * cube + p.x(), p.y()) & 0xFFFFFFu, 0u) << "cube " << c;
    }
}

// FACES is 7 columns by 30 rows of 32-pixel cells, 210 portraits; cell i is at column i % 7 and
// row i / 7, so face 10 is column 3, row 1.
TEST_F(Resources, PortraitsSitOnTheirBackgroundColour) {
    const QRgb background = qRgb(153, 255, 255);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const QImage faces = brikolo::GamePicture("FACES", k);
        ASSERT_EQ(faces.size(), QSize(224, 960) * k);
        ASSERT_EQ(faces.format(), QImage::Format_Indexed8);
        // The cell side grows with the factor, 96 pixels at 3x.
        const int cell = 32 * k;
        std::vector<QImage> cells;
        for (int i = 0; i < 210; ++i) {
            const QPoint o((i % 7) * cell, (i / 7) * cell);
            // The whole of what is the 1x pixel (1, 1) of the cell.
            for (int y = k; y < 2 * k; ++y)
                for (int x = k; x < 2 * k; ++x)
                    EXPECT_EQ(faces.pixel(o.x() + x, o.y() + y), background) << "face " << i;
            // Each cell is kept so all 210 portraits can be compared pairwise, 21945 pairs per
            // factor.
            cells.push_back(faces.copy(QRect(o, QSize(cell, cell))));
        }
        // No two portraits are the same picture.
        for (std::size_t i = 0; i < cells.size(); ++i)
            for (std::size_t j = i + 1; j < cells.size(); ++j)
                EXPECT_NE(cells[i], cells[j]) << "faces " << i << " and " << j;
    }
}

// Mean absolute difference per colour channel, from 0 to 255, over the size of a, so b must be at
// least as large. Two one-pixel pictures differing by 30 in red only give 30 / 3 = 10.
double meanAbsDiff(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Treats the picture as a tile laid beside itself: its last column meets its first, its last row
// meets its first.
void ExpectSeamless(const QImage& bg, int k) {
    ASSERT_EQ(bg.size(), QSize(119, 119) * k);
    // Across the seam the picture changes no more than between neighbours inside.
    auto column = [&](int x) { return bg.copy(x, 0, 1, bg.height()); };
    auto row = [&](int y) { return bg.copy(0, y, bg.width(), 1); };
    // inside becomes the mean difference between adjacent columns, and afterwards between adjacent
    // rows.
    double inside = 0;
    for (int x = 0; x + 1 < bg.width(); ++x) inside += meanAbsDiff(column(x), column(x + 1));
    inside /= bg.width() - 1;
    // The seam may differ by up to twice that mean plus 1; the plus 1 keeps a flat picture, whose
    // mean is near 0, from failing. With an inside mean of 4 the seam must stay at or below 9.
    EXPECT_LE(meanAbsDiff(column(bg.width() - 1), column(0)), inside * 2 + 1);
    inside = 0;
    for (int y = 0; y + 1 < bg.height(); ++y) inside += meanAbsDiff(row(y), row(y + 1));
    inside /= bg.height() - 1;
    EXPECT_LE(meanAbsDiff(row(bg.height() - 1), row(0)), inside * 2 + 1);
}

TEST_F(Resources, BackgroundTilesWithoutASeam) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        ExpectSeamless(brikolo::GamePicture("BG", k).convertToFormat(QImage::Format_RGB32), k);
    }
}

// DIGITAL holds ten digits 18 pixels wide in one 180 by 22 row; each of the 45 pairs must differ
// by a mean of more than 8 per channel.
TEST_F(Resources, TenDigitsDifferFromEachOther) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const QImage digits =
            brikolo::GamePicture("DIGITAL", k).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(digits.size(), QSize(180, 22) * k);
        const int w = 18 * k, h = 22 * k;
        for (int a = 0; a < 10; ++a)
            for (int b = a + 1; b < 10; ++b)
                EXPECT_GT(meanAbsDiff(digits.copy(a * w, 0, w, h), digits.copy(b * w, 0, w, h)),
                          8.0)
                    << a << " and " << b;
    }
}

// The four check-box pictures must be pairwise different at every factor, six pairs each.
TEST_F(Resources, CheckBoxPicturesShowTheirFourStates) {
    const char* names[] = {"CB_ON_MON", "CB_OFF_MON", "CB_ON_MOFF", "CB_OFF_MOFF"};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        std::vector<QImage> imgs;
        for (const char* n : names)
            imgs.push_back(brikolo::GamePicture(n, k).convertToFormat(QImage::Format_RGB32));
        for (std::size_t i = 0; i < imgs.size(); ++i)
            for (std::size_t j = i + 1; j < imgs.size(); ++j)
                EXPECT_NE(imgs[i], imgs[j]) << names[i] << " " << names[j];
    }
}

// ---- cube sets ------------------------------------------------------------

// The game's saturation adjustment, as the skins are shown by default.
QImage saturate(const QImage& src, int amount) {
    QImage out = src.convertToFormat(QImage::Format_RGB32);
    int alpha[256];
    // Integer division: for amount 200, alpha[0] is 0 and alpha[255] is 200.
    for (int c = 0; c < 256; ++c) alpha[c] = ((c + 1) * amount) / 256;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            const int m = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            // Each channel then becomes gray plus its own alpha. Black gives m = 0 and gray 1,
            // hence RGB(1, 1, 1); white gives gray 56, and 56 + 200 = 256 is clamped to 255.
            const int gray = (m + 1) - alpha[m];
            out.setPixel(x, y,
                         qRgb(std::clamp(gray + alpha[qRed(p)], 0, 255),
                              std::clamp(gray + alpha[qGreen(p)], 0, 255),
                              std::clamp(gray + alpha[qBlue(p)], 0, 255)));
        }
    return out;
}

struct CubeStats {
    std::array<double, 64> histogram{};  // share of the drawn pixels per colour cell
    std::vector<double> pattern;         // luminance with mean 0 and deviation 1
};

// Luminance is kept for every pixel, so the patterns of equal-sized cubes line up index by index;
// only pixels with a channel sum of 24 or more enter the histogram.
CubeStats stats(const QImage& cube) {
    CubeStats s;
    int n = 0;
    std::vector<double> lum;
    for (int y = 0; y < cube.height(); ++y)
        for (int x = 0; x < cube.width(); ++x) {
            const QRgb p = cube.pixel(x, y);
            lum.push_back(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p));
            if (qRed(p) + qGreen(p) + qBlue(p) < 24) continue;  // background and its edge
            // Each channel is cut into four bands of 64, giving 64 cells; RGB(200, 100, 30) lands
            // in cell 3 * 16 + 1 * 4 + 0 = 52.
            s.histogram[static_cast<std::size_t>((qRed(p) / 64) * 16 + (qGreen(p) / 64) * 4 +
                                                 qBlue(p) / 64)] += 1;
            ++n;
        }
    // Turns counts into shares summing to 1; a cube with no counted pixel keeps all zeros instead
    // of dividing by 0.
    for (double& c : s.histogram) c /= std::max(n, 1);
    double mean = 0, var = 0;
    for (double v : lum) mean += v;
    mean /= static_cast<double>(lum.size());
    for (double v : lum) var += (v - mean) * (v - mean);
    // Population deviation; the 1e-9 keeps a cube of one flat lightness from dividing by zero, its
    // pattern then being all zeros.
    const double sd = std::sqrt(var / static_cast<double>(lum.size())) + 1e-9;
    for (double v : lum) s.pattern.push_back((v - mean) / sd);
    return s;
}

// How differently two cubes are coloured, whatever their drawing: the share
// of their pixels that cannot be matched by colour (0 same colours, 1 none alike).
double colourDistance(const CubeStats& a, const CubeStats& b) {
    // Histogram intersection: a cube wholly in one cell against one split evenly between that cell
    // and another gives common 0.5 and distance 0.5.
    double common = 0;
    for (std::size_t i = 0; i < a.histogram.size(); ++i)
        common += std::min(a.histogram[i], b.histogram[i]);
    return 1.0 - common;
}

// How differently two cubes are drawn, whatever their colours: the mean
// difference of their normalised lightness patterns (0 for the same drawing).
double shapeDistance(const CubeStats& a, const CubeStats& b) {
    // Both patterns must be equally long, as cubes cut from one strip are. Because each has mean 0
    // and deviation 1, a drawing made uniformly lighter or of higher contrast gives the same
    // pattern.
    double d = 0;
    for (std::size_t i = 0; i < a.pattern.size(); ++i) d += std::abs(a.pattern[i] - b.pattern[i]);
    return d / static_cast<double>(a.pattern.size());
}

// Thresholds shared by the skin test and the drawn-strip check below.
constexpr double kMinColourDistance = 0.25;
constexpr double kMinShapeDistance = 0.07;

struct Closest {
    // Start far above any real distance, so the first pair always replaces them.
    double colour = 1e9, shape = 1e9;
    int colourPair[2] = {0, 0}, shapePair[2] = {0, 0};
};

// Cuts the strip into twelve square cubes of side strip.height() and finds, over all 66 pairs, the
// pair closest in colour and the pair closest in shape, each with its indices.
Closest closestPair(const QImage& strip) {
    const int cube = strip.height();
    std::vector<CubeStats> cubes;
    for (int k = 0; k < 12; ++k) cubes.push_back(stats(strip.copy(k * cube, 0, cube, cube)));
    Closest c;
    for (int i = 0; i < 12; ++i)
        for (int j = i + 1; j < 12; ++j) {
            const CubeStats& a = cubes[static_cast<std::size_t>(i)];
            const CubeStats& b = cubes[static_cast<std::size_t>(j)];
            // The strict comparison keeps the earliest pair on a tie.
            if (colourDistance(a, b) < c.colour) {
                c.colour = colourDistance(a, b);
                c.colourPair[0] = i;
                c.colourPair[1] = j;
            }
            if (shapeDistance(a, b) < c.shape) {
                c.shape = shapeDistance(a, b);
                c.shapePair[0] = i;
                c.shapePair[1] = j;
            }
        }
    return c;
}

// For each of the 64 strips, every pair of cubes must reach both minimum distances; a failure
// names the closest pair.
TEST_F(Resources, CubesOfEverySkinDifferInColourAndInShape) {
    for (const ScaledStrip& s : AllStrips()) {
        SCOPED_TRACE(Describe(s));
        // The strip is judged as shown with amount 200, not as stored.
        const QImage strip = saturate(s.strip, 200);
        ASSERT_EQ(strip.size(), QSize(384, 32) * s.factor);
        const Closest c = closestPair(strip);
        EXPECT_GE(c.colour, kMinColourDistance)
            << "cubes " << c.colourPair[0] << " and " << c.colourPair[1];
        EXPECT_GE(c.shape, kMinShapeDistance)
            << "cubes " << c.shapePair[0] << " and " << c.shapePair[1];
    }
}

// Checks the two measures themselves on a drawn strip, without the game's resources.
TEST(CubeMeasures, OneShapeInTwelveColoursIsTold) {
    // Twelve shaded balls that differ only in colour: the shape measure must
    // see them as one drawing, the colour measure must not.
    QImage strip(384, 32, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 12; ++k) {
        // Hues 0, 30, up to 330, all with the same saturation and value.
        const QColor c = QColor::fromHsv(k * 30, 220, 230);
        const QPointF centre(k * 32 + 16, 16);
        // Radius 13 around each cube's centre with the focal point moved up and left by (4, 5), so
        // every ball gets the same highlight.
        QRadialGradient g(centre, 13, centre - QPointF(4, 5));
        g.setColorAt(0, c.lighter(160));
        g.setColorAt(0.6, c);
        g.setColorAt(1, c.darker(250));
        p.setBrush(g);
        p.drawEllipse(centre, 13, 13);
    }
    // Painting ends before the strip is read.
    p.end();
    const Closest c = closestPair(strip);
    EXPECT_LT(c.shape, kMinShapeDistance);
    EXPECT_GE(c.colour, kMinColourDistance);
}

// ---- sounds ----------------------------------------------------------------

struct Wav {
    // Values from the fmt chunk; format 1 is PCM.
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Reads a RIFF WAVE file; false when it is not a well-formed PCM file.
bool parseWav(const QByteArray& b, Wav& w) {
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return false;
    // The RIFF size counts everything after its own 8 bytes, so it must equal the file size minus
    // 8; a file cut short fails here.
    if (le32(b, 4) + 8 != static_cast<std::uint32_t>(b.size())) return false;
    int at = 12;
    bool haveFormat = false;
    // Walks chunks of an 8-byte header, id then length, followed by the body, in file order.
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const std::uint32_t len = le32(b, at + 4);
        // A chunk longer than the bytes left after its header is refused before any of it is read.
        if (len > static_cast<std::uint32_t>(b.size() - at - 8)) return false;
        if (id == "fmt ") {
            // The 16 bytes hold format, channels, rate, byte rate, block align and bits; bits sit
            // at body offset 14, that is at + 22.
            if (len < 16) return false;
            w.format = le16(b, at + 8);
            w.channels = le16(b, at + 10);
            w.rate = static_cast<int>(le32(b, at + 12));
            w.bits = le16(b, at + 22);
            haveFormat = true;
        } else if (id == "data") {
            // fmt must come before data, and only 16-bit data of an even byte count is read.
            if (!haveFormat || w.bits != 16 || len % 2 != 0) return false;
            for (std::uint32_t i = 0; i < len; i += 2)
                w.samples.push_back(
                    static_cast<std::int16_t>(le16(b, at + 8 + static_cast<int>(i))));
            // Stops at the first data chunk; later chunks are not examined.
            return true;
        }
        // A chunk of odd length is followed by one pad byte, so a 5-byte chunk advances at by 14.
        at += 8 + static_cast<int>(len) + static_cast<int>(len % 2);
    }
    return false;
}

// Each sound must be mono 16-bit PCM at 22050 or 44100 Hz, with a length in seconds between its
// bounds.
TEST_F(Resources, SoundsAreShortPcmWaves) {
    const struct {
        const char* name;
        double minSeconds, maxSeconds;
    } sounds[] = {
        {"WAV_CLICK", 0.01, 0.2}, {"WAV_YES", 0.1, 1.0},   {"WAV_CHANGE", 0.05, 0.6},
        {"WAV_HIDE", 0.03, 0.5},  {"WAV_MIX", 0.03, 0.5},  {"WAV_ADD_BOMB", 0.1, 1.0},
        {"WAV_BLAST", 0.3, 2.0},  {"WAV_BONUS", 0.2, 1.5},
    };
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.name);
        Wav w;
        ASSERT_TRUE(parseWav(readResource(s.name), w));
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        // Sample count over rate is seconds for mono, which is checked above: 22050 samples at
        // 44100 Hz are 0.5 s. The max with 1 avoids dividing by a rate of 0.
        const double seconds = static_cast<double>(w.samples.size()) / std::max(w.rate, 1);
        EXPECT_GE(seconds, s.minSeconds);
        EXPECT_LE(seconds, s.maxSeconds);
        int peak = 0;
        // Widened to int before abs, so -32768 gives 32768 rather than overflowing.
        for (std::int16_t v : w.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // 32767 / 4 is 8191; the peak must lie above it and below 32767, so a sample at 32767 or
        // -32768 counts as clipped.
        EXPECT_GT(peak, 32767 / 4) << "too quiet";
        EXPECT_LT(peak, 32767) << "clipped";
        // Starts and ends at rest, so playing it does not click.
        ASSERT_FALSE(w.samples.empty());
        EXPECT_LT(std::abs(static_cast<int>(w.samples.front())), 200);
        EXPECT_LT(std::abs(static_cast<int>(w.samples.back())), 200);
    }
}

TEST_F(Resources, WavReaderRefusesDamagedFiles) {
    // Each damaged copy below changes a good file in one place, so it meets a single check.
    const QByteArray good = readResource("WAV_CLICK");
    Wav w;
    ASSERT_TRUE(parseWav(good, w));
    EXPECT_FALSE(parseWav(QByteArray(), w));
    EXPECT_FALSE(parseWav(good.left(good.size() - 10), w));  // cut short
    QByteArray eightBit = good;
    // In a file whose first chunk is a 16-byte fmt chunk, byte 34 is the low byte of the bits per
    // sample; 8 makes the data check refuse it.
    eightBit[34] = 8;
    EXPECT_FALSE(parseWav(eightBit, w));
    QByteArray hugeChunk = good;
    // In the same layout bytes 40 to 43 are the data chunk's length; 0x7FFFFFFF is far beyond the
    // bytes left, so the length bound refuses it while the RIFF size still matches.
    hugeChunk[40] = '\xFF';
    hugeChunk[41] = '\xFF';
    hugeChunk[42] = '\xFF';
    hugeChunk[43] = '\x7F';
    EXPECT_FALSE(parseWav(hugeChunk, w));
}

}  // namespace
