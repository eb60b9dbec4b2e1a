// The small pictures of the windows at each factor: the menu items', the
// about box's and the language dialog's are the art drawn for the factor,
// shown where they stand, never a 1x picture enlarged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <optional>

#include "resources/gameresources.h"
#include "shell/formabout.h"
#include "shell/formlanguage.h"
#include "shell/formmsgbox.h"
#include "tests/shell/formparts.h"
#include "tests/shell/gamedriver.h"

namespace brikolo {
namespace {

using testing_support::Part;
using testing_support::TGameDriver;

// The menu items the game gives a picture, and the picture.
const std::pair<const char*, const char*> PicturedItems[] = {
    {"mNewGame", "MENU_NEWGAME"}, {"mSave", "MENU_SAVE"},
    {"mLoad", "MENU_LOAD"},       {"mCubes", "MENU_CUBES"},
    {"mGlory", "MENU_GLORY"},     {"mGameOver", "MENU_GAMEOVER"},
    {"mPause", "MENU_PAUSE"},     {"mQuit", "MENU_QUIT"},
    {"mMix", "MENU_MIX"},         {"mBossGoes", "MENU_BOSS"},
    {"mMixSkin", "MENU_MIXSKIN"}, {"mBuyBomb", "MENU_BUYBOMB"},
    {"mOptions", "MENU_OPTIONS"}, {"mWindowSize", "MENU_WINDOWSIZE"},
    {"mLanguage", "BM_MENU_RUS"}, {"mHelp", "MENU_HELP"},
    {"mMySite", "MENU_SITE"},     {"mAbout", "MENU_ABOUT"},
};

// An item of the menu, a submenu by the item that opens it.
QAction& Item(const QObject& window, const char* name) {
    if (auto* a = window.findChild<QAction*>(QLatin1String(name))) return *a;
    return *Part<QMenu>(window, name).menuAction();
}

// Pixels as stored, without the factor they are meant for.
QImage Pixels(const QImage& image) {
    QImage plain = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    plain.setDevicePixelRatio(1);
    return plain;
}

QImage Stretched(const QImage& image, int k) {
    return Pixels(image).scaled(image.size() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// True when every fully opaque pixel of `art` shows unchanged in `shown`
// with the art's corner at `at`.
bool ShowsAt(const QImage& shown, QPoint at, const QImage& art) {
    if (!QRect(QPoint(0, 0), shown.size()).contains(QRect(at, art.size()))) return false;
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const QRgb a = art.pixel(x, y);
            if (qAlpha(a) == 255 && shown.pixel(at.x() + x, at.y() + y) != a) return false;
        }
    return true;
}

// Where in `area` of `shown` the art stands, if anywhere.
std::optional<QPoint> Find(const QImage& shownIn, const QRect& area, const QImage& artIn) {
    const QImage shown = Pixels(shownIn), art = Pixels(artIn);
    for (int y = area.top(); y + art.height() <= area.bottom() + 1; ++y)
        for (int x = area.left(); x + art.width() <= area.right() + 1; ++x)
            if (ShowsAt(shown, {x, y}, art)) return QPoint(x, y);
    return std::nullopt;
}

QRect Scaled(const QRect& logical, int k) {
    return {logical.topLeft() * k, logical.size() * k};
}

int OpaquePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) == 255;
    return n;
}

// ---------------------------------------------------------------- menu pictures

TEST(MenuPictures, EachPicturedItemCarriesTheArtOfEveryFactor) {
    TGameDriver d(1);
    for (const auto& [item, picture] : PicturedItems) {
        SCOPED_TRACE(item);
        const QIcon icon = Item(d.Form, item).icon();
        ASSERT_FALSE(icon.isNull());
        // The 1x picture is compiled in and lies in the tree.
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/%1").arg(QLatin1String(picture))));
        EXPECT_TRUE(QFile::exists(
            QStringLiteral(BRIKOLO_IMAGES_SOURCE_DIR "/%1.png").arg(QLatin1String(picture))));
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            const QImage art = GamePicture(QLatin1String(picture), k);
            ASSERT_EQ(art.size(), QSize(16, 16) * k);
            ASSERT_EQ(art.devicePixelRatio(), k);
            const QPixmap shown = icon.pixmap(QSize(16, 16), k);
            EXPECT_EQ(shown.devicePixelRatio(), k);
            EXPECT_EQ(Pixels(shown.toImage()), Pixels(art));
            if (k > 1) {
                EXPECT_NE(Pixels(art), Stretched(GamePicture(QLatin1String(picture)), k))
                    << "the 1x picture enlarged";
            }
            // A disabled item shows its picture greyed.
            EXPECT_NE(Pixels(icon.pixmap(QSize(16, 16), k, QIcon::Disabled).toImage()),
                      Pixels(art));
        }
    }
    // The menu bar's titles stay words.
    for (const char* menu : {"mGame", "mService", "N4"})
        EXPECT_TRUE(Part<QMenu>(d.Form, menu).menuAction()->icon().isNull()) << menu;
}

class MenuAtFactor : public testing::TestWithParam<int> {};

TEST_P(MenuAtFactor, TheOpenMenuShowsTheArtOfTheFactor) {
    const int k = GetParam();
    TGameDriver d(2);
    d.Form.mWindowSizeClick(k);
    ASSERT_EQ(d.Form.WindowScale(), k);
    QMenu& game = Part<QMenu>(d.Form, "mGame");
    game.popup(d.Form.menuBar()->mapToGlobal(
        d.Form.menuBar()->actionGeometry(game.menuAction()).bottomLeft()));
    d.Settle();
    const QImage menu = game.grab().toImage();
    game.hide();
    ASSERT_EQ(menu.devicePixelRatio(), k);
    // Without a game, saving and ending are disabled: their pictures greyed.
    for (const auto& [item, picture] : PicturedItems) {
        QAction& a = Item(d.Form, item);
        if (!game.actions().contains(&a)) continue;
        SCOPED_TRACE(item);
        const QRect row = Scaled(game.actionGeometry(&a), k);
        const QImage art = GamePicture(QLatin1String(picture), k);
        ASSERT_GT(OpaquePixels(art), 16 * k * k) << "too little to find";
        const std::optional<QPoint> normal = Find(menu, row, art);
        if (a.isEnabled()) {
            ASSERT_TRUE(normal.has_value());
            // On the item's row, in the picture column at its left.
            EXPECT_LT(normal->x(), 24 * k);
        } else {
            EXPECT_FALSE(normal.has_value());
            EXPECT_TRUE(
                Find(menu, row, a.icon().pixmap(QSize(16, 16), k, QIcon::Disabled).toImage()));
        }
    }
    EXPECT_FALSE(Item(d.Form, "mSave").isEnabled());
    EXPECT_TRUE(Item(d.Form, "mNewGame").isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Factors, MenuAtFactor, testing::Values(1, 2, 3));

// ---------------------------------------------------------------- about box

class DialogAtFactor : public testing::TestWithParam<int> {};

TEST_P(DialogAtFactor, TheAboutBoxDrawsItsIconAndGradientForTheFactor) {
    const int k = GetParam();
    TGameDriver d(3);
    d.Form.mWindowSizeClick(k);
    ASSERT_EQ(d.Form.WindowScale(), k);
    TFormAbout& box = d.Form.AboutBox();
    box.PhotoPath = QStringLiteral("/nonexistent/my.bmp");
    box.Prepare(TEndpoints{});
    // The gradient turns on the sixth tick.
    const int position = box.ColourPosition();
    for (int i = 0; i < 6; ++i) box.Timer1Timer();
    const QImage shown = box.grab().toImage();
    ASSERT_EQ(shown.devicePixelRatio(), k);

    const QImage icon = GamePicture(QStringLiteral("MAINICON_32"), k);
    EXPECT_TRUE(ShowsAt(Pixels(shown), box.Image1->pos() * k, Pixels(icon)))
        << "the icon drawn for the factor, at its place";

    // The gradient is drawn over every device pixel of the picture.
    QImage gradient(116 * k, 140 * k, QImage::Format_RGB32);
    const auto& c = TFormAbout::Colours();
    const auto at = [&c](int i) { return c[static_cast<std::size_t>(i)]; };
    FourCornerGradient(gradient, at(position - 1), at(position), at(position + 2),
                       at(position + 1));
    const QRect foto = Scaled(box.imageFoto->geometry(), k);
    const QImage fotoShown = Pixels(shown.copy(foto)).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(fotoShown, gradient);
    QImage once(116, 140, QImage::Format_RGB32);
    FourCornerGradient(once, at(position - 1), at(position), at(position + 2), at(position + 1));
    if (k > 1) {
        EXPECT_NE(fotoShown, Stretched(once, k).convertToFormat(QImage::Format_RGB32));
        EXPECT_NE(fotoShown,
                  once.scaled(once.size() * k, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    box.Finish();
}

// ---------------------------------------------------------------- language dialog

TEST_P(DialogAtFactor, TheLanguageDialogDrawsItsPicturesAndFlagsForTheFactor) {
    const int k = GetParam();
    TGameDriver d(4);
    d.Form.mWindowSizeClick(k);
    ASSERT_EQ(d.Form.WindowScale(), k);
    TFormLanguage& dialog = d.Form.LanguageDialog();
    dialog.LanguageDir = QStringLiteral(BRIKOLO_LANGUAGE_SOURCE_DIR "/");
    dialog.ShowLanguageDialog();  // the script cancels it
    ASSERT_GE(dialog.lbLanguages->count(), 2);
    const QImage shown = dialog.grab().toImage();
    ASSERT_EQ(shown.devicePixelRatio(), k);

    const QImage decor = GamePicture(QStringLiteral("MAINICON_48"), k);
    EXPECT_TRUE(Find(shown, Scaled(dialog.imageDecor->geometry(), k), decor))
        << "the decoration drawn for the factor";
    const QImage small = GamePicture(QStringLiteral("BM_MENU_RUS"), k);
    EXPECT_TRUE(Find(shown, Scaled(dialog.imageSmall->geometry(), k), small))
        << "the small picture drawn for the factor";

    // A flag is fifteen rows of twenty coloured pixels: at k each of them
    // is a sharp k x k square of its colour, nothing blended between them.
    QWidget* list = dialog.lbLanguages->viewport();
    const QImage entries = Pixels(list->grab().toImage());
    for (int row = 0; row < dialog.lbLanguages->count(); ++row) {
        SCOPED_TRACE(row);
        // The selected entry's ground depends on the focus; the others'
        // is the list's own.
        if (dialog.lbLanguages->item(row)->isSelected()) continue;
        const QRect entry = dialog.lbLanguages->visualItemRect(dialog.lbLanguages->item(row));
        const QImage flag = FlagPicture(dialog.Entries()[static_cast<std::size_t>(row)].FlagRows(),
                                        dialog.lbLanguages->palette().base().color().rgb());
        const QImage expected = Stretched(flag, k);
        EXPECT_EQ(entries.copy(QRect((entry.topLeft() + QPoint(2, 2)) * k, QSize(20, 15) * k)),
                  expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, DialogAtFactor, testing::Values(1, 2, 3));

}  // namespace
}  // namespace brikolo
