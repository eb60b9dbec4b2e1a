// The hall of fame and the player dialog at the factor of the screen
// (QT_SCALE_FACTOR): pictures are the art drawn for the factor, device pixel
// for device pixel, and text is written on the device pixels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "halloffame/gloryart.h"
#include "halloffame/gloryform.h"
#include "resources/gameresources.h"
#include "tests/halloffame/fakeshell.h"
#include "tests/halloffame/gloryscenes.h"

namespace brikolo {
namespace {

int ScreenFactor() {
    return qRound(qApp->devicePixelRatio());
}

bool IsKey(QRgb c) {
    const auto bits565 = [](QRgb v) {
        return ((qRed(v) >> 3) << 11) | ((qGreen(v) >> 2) << 5) | (qBlue(v) >> 3);
    };
    return bits565(c) == bits565(TableColourKey.rgb());
}

// The factor's own drawing of the portraits, read apart from the dialogs.
QImage FacesArt(int k) {
    QImage art = GamePicture(QStringLiteral("FACES"), k).convertToFormat(QImage::Format_RGB32);
    art.setDevicePixelRatio(1.0);
    return art;
}

class GloryScale : public ::testing::Test {
  protected:
    QTemporaryDir Dir;
    TFakeShell Shell;
    const int k = ScreenFactor();
};

TEST_F(GloryScale, TheFactorsArtIsThere) {
    const QImage art = GamePicture(QStringLiteral("FACES"), k);
    EXPECT_EQ(art.devicePixelRatio(), k);
    EXPECT_EQ(art.size(), QSize(224, 960) * k);
}

TEST_F(GloryScale, TablePortraitsAreTheFactorsArt) {
    TFormGlory glory(Shell, Dir.path());
    testing_support::FillSampleTable(glory.Results(), 0);
    glory.PrepareHallOfFame(0);
    const QImage& table = glory.TableImage();
    ASSERT_EQ(table.size(), QSize(506, 321) * k);
    ASSERT_EQ(table.devicePixelRatio(), k);

    const QImage art = FacesArt(k);
    const int side = 32 * k;
    for (int i = 0; i < ResultPositions; ++i) {
        const int face = glory.DrawnRows()[static_cast<std::size_t>(i)].Face;
        const QPoint from((face % 7) * side, (face / 7) * side);
        const QPoint at(30 * k, 32 * i * k);
        int differ = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QRgb drawn = table.pixel(at + QPoint(x, y));
                const QRgb want = art.pixel(from + QPoint(x, y));
                // The portrait's background is left out: nothing is drawn there.
                const bool same = IsKey(want) ? qAlpha(drawn) == 0 : drawn == (want | 0xFF000000u);
                differ += !same;
            }
        EXPECT_EQ(differ, 0) << "row " << i << ", face " << face;
    }
}

// The widest names, messages and scores the files hold stop short of the
// next column, with their shadows, at every factor.
TEST_F(GloryScale, EveryColumnKeepsToItsRoom) {
    TFormGlory glory(Shell, Dir.path());
    testing_support::FillSampleTable(glory.Results(), 0);
    glory.PrepareHallOfFame(0);
    const QRect table(QPoint(0, 0), glory.imageTable->size());
    for (int i = 0; i < ResultPositions; ++i) {
        const auto& row = glory.DrawnRows()[static_cast<std::size_t>(i)];
        for (int c = 0; c < TFormGlory::TableColumns; ++c) {
            const auto at = static_cast<std::size_t>(c);
            const QRect needs = row.Needs[at], room = row.Rooms[at];
            EXPECT_TRUE(table.contains(room)) << "row " << i << ", column " << c;
            EXPECT_TRUE(room.contains(needs))
                << "row " << i << ", column " << c << ": " << row.Text(c).toStdString() << " at "
                << needs.x() << ".." << needs.right() << " in " << room.x() << ".." << room.right();
        }
    }
    // The rooms meet without a gap: each column ends where the next begins.
    const auto& first = glory.DrawnRows()[0];
    EXPECT_EQ(first.Rooms[TFormGlory::NameColumn].right() + 1,
              first.Rooms[TFormGlory::MessageColumn].left());
    EXPECT_EQ(first.Rooms[TFormGlory::MessageColumn].right() + 1, first.ScoreX);
    // A name whose cut at 110 pixels would end past the room is cut shorter,
    // and a whole word ends it without a space before the dots.
    EXPECT_EQ(first.Name.right(4).left(1).trimmed().size(), 1);
    EXPECT_TRUE(first.Name.endsWith(QStringLiteral("...")));
}

// An enlarged 1x picture is made of k x k blocks of one colour each; text
// written on the device pixels has antialiased edges inside the blocks.
TEST_F(GloryScale, TextIsWrittenOnTheDevicePixels) {
    if (k == 1) GTEST_SKIP() << "at factor 1 a device pixel is a logical one";
    TFormGlory glory(Shell, Dir.path());
    testing_support::FillSampleTable(glory.Results(), 0);
    glory.PrepareHallOfFame(0);
    const QImage table = glory.TableImage().convertToFormat(QImage::Format_ARGB32);
    // Names, messages, scores and positions.
    for (const QRect logical : {QRect(65, 0, 110, 320), QRect(180, 0, 230, 320),
                                QRect(420, 0, 86, 320), QRect(0, 0, 30, 320)}) {
        int inked = 0, mixed = 0;
        for (int by = logical.top(); by <= logical.bottom(); ++by)
            for (int bx = logical.left(); bx <= logical.right(); ++bx) {
                const QRgb first = table.pixel(bx * k, by * k);
                bool ink = false, uniform = true;
                for (int y = 0; y < k; ++y)
                    for (int x = 0; x < k; ++x) {
                        const QRgb c = table.pixel(bx * k + x, by * k + y);
                        ink = ink || qAlpha(c) != 0;
                        uniform = uniform && c == first;
                    }
                inked += ink;
                mixed += ink && !uniform;
            }
        ASSERT_GT(inked, 200) << logical.x();
        EXPECT_GT(mixed * 5, inked) << "at x " << logical.x() << ": " << mixed << " of " << inked
                                    << " inked blocks hold more than one colour";
    }
}

TEST_F(GloryScale, BackgroundTilesAndFrameAreOnDevicePixels) {
    TFormGlory glory(Shell, Dir.path());
    glory.show();
    const QImage& back = glory.imageBack->Picture();
    ASSERT_EQ(back.size(), QSize(536, 401) * k);
    ASSERT_EQ(back.devicePixelRatio(), k);
    QImage tile = GamePicture(QStringLiteral("BG"), k).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(tile.devicePixelRatio(), k);
    tile.setDevicePixelRatio(1.0);
    // Above the frame the tiles lie bare.
    int differ = 0;
    for (int y = 0; y < 30 * k; ++y)
        for (int x = 0; x < back.width(); ++x)
            differ += back.pixel(x, y) != tile.pixel(x % tile.width(), y % tile.height());
    EXPECT_EQ(differ, 0);
    // Five lines one logical pixel deep each, k device pixels.
    for (int d = 0; d < 5 * k; ++d) {
        EXPECT_EQ(back.pixel(10 * k + d, 200 * k), qRgb(128, 128, 128)) << d;
        EXPECT_EQ(back.pixel(200 * k, 30 * k + d), qRgb(128, 128, 128)) << d;
        EXPECT_EQ(back.pixel(526 * k - 1 - d, 200 * k), qRgb(255, 255, 255)) << d;
        EXPECT_EQ(back.pixel(200 * k, 361 * k - 1 - d), qRgb(255, 255, 255)) << d;
    }
    EXPECT_NE(back.pixel(10 * k - 1, 200 * k), qRgb(128, 128, 128));
    EXPECT_NE(back.pixel(15 * k, 200 * k), qRgb(128, 128, 128));
}

TEST_F(GloryScale, PlayerFacesAreTheFactorsArtAtDoubleSize) {
    TFormPlayer player(Shell, Dir.filePath(QStringLiteral("players.dat")));
    TResults results;
    player.PrepareAsk({0, 5000, 2, false}, results, 23, QString());
    player.show();
    const QImage& faces = player.imageFaces->Picture();
    ASSERT_EQ(faces.size(), QSize(448, 1920) * k);
    ASSERT_EQ(faces.devicePixelRatio(), k);
    const QImage art = FacesArt(k);
    // Face 23 is framed: column 3, row 4.
    const QRect framed(QPoint(2, 3) * 64 * k, QSize(64, 64) * k);
    int differ = 0;
    for (int y = 0; y < faces.height(); ++y)
        for (int x = 0; x < faces.width(); ++x)
            if (!framed.adjusted(-2 * k, -2 * k, 2 * k, 2 * k).contains(x, y))
                differ += faces.pixel(x, y) != art.pixel(x / 2, y / 2);
    EXPECT_EQ(differ, 0);
    // The frame is red and three logical pixels deep: 3k device pixels.
    int red = 0;
    for (int y = framed.top() - 2 * k; y < framed.top() + 2 * k; ++y)
        red += faces.pixel(framed.center().x(), y) == qRgb(255, 0, 0);
    EXPECT_EQ(red, 3 * k);
}

// The frame is erased where it was drawn, neighbours and edges included:
// after any run of choices the faces are as if only the last were made.
TEST_F(GloryScale, SelectingInTurnLeavesOnlyTheLastFrame) {
    const QString path = Dir.filePath(QStringLiteral("players.dat"));
    TResults results;
    TFormPlayer chosen(Shell, path);
    chosen.PrepareAsk({0, 5000, 2, false}, results, 0, QString());
    for (const auto& [column, row] : {std::pair{3, 2}, {4, 2}, {4, 3}, {7, 30}, {1, 1}, {6, 17}})
        chosen.SelectFace(column, row);
    TFormPlayer direct(Shell, path);
    direct.PrepareAsk({0, 5000, 2, false}, results, 16 * 7 + 5, QString());
    ASSERT_EQ(direct.SelectedFace(), chosen.SelectedFace());
    const QImage& a = chosen.imageFaces->Picture();
    const QImage& b = direct.imageFaces->Picture();
    ASSERT_EQ(a.size(), QSize(448, 1920) * k);
    EXPECT_TRUE(a == b) << "the faces differ after a run of choices";
    EXPECT_EQ(b.pixel(QPoint(5 * 64 + 30, 16 * 64) * k), qRgb(255, 0, 0));
}

TEST_F(GloryScale, PlayerDialogIsTiledWithTheFactorsBackground) {
    TFormPlayer player(Shell, Dir.filePath(QStringLiteral("players.dat")));
    player.show();
    QImage shot = player.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(TFormPlayer::ClientWidth, TFormPlayer::ClientHeight) * k);
    QImage tile = GamePicture(QStringLiteral("BG"), k).convertToFormat(QImage::Format_RGB32);
    tile.setDevicePixelRatio(1.0);
    // Left of the fields, nothing but the tiles.
    int differ = 0;
    for (int y = 0; y < 8 * k; ++y)
        for (int x = 0; x < 16 * k; ++x)
            differ += shot.pixel(x, y) != tile.pixel(x % tile.width(), y % tile.height());
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace brikolo
