// Every picture of the game except the cube sets.
#pragma once

#include <QImage>
#include <QString>

namespace art {

// Each picture is drawn at `scale` (1..4) times its size in pixels, its
// parts at the same places.
QImage background(int scale = 1);                         // BG, 119 x 119, tiles without a seam
QImage digits(int scale = 1);                             // DIGITAL, 180 x 22
QImage dynamite(int scale = 1);                           // DYNAMITE, 16 x 16
QImage checkBox(bool ticked, bool hover, int scale = 1);  // CB_*, 13 x 13
QImage languageMark(bool cyrillic, int scale = 1);        // BM_MENU_RUS / BM_MENU_LAT, 16 x 16
QImage appIcon(int size);                                 // the window icon, size x size pixels
// The icon for desktop menus at exactly size x size pixels: the window
// icon's four tiles with their edges on whole pixels.
QImage themeIcon(int size);
QImage faces(int scale = 1);  // FACES, 224 x 960, 7 x 30 portraits

// Writes image to path; for PNG, compression 0..100 (none..hardest) or -1
// for the writer's own.
bool writeImage(const QImage& image, const QString& path, const char* format, int compression = -1);
// Writes a picture drawn for a scale factor above 1: a PNG compressed hard,
// as every one is compiled into the game.
bool writeScaledPicture(const QImage& image, const QString& path);

// Writes all of the above but the theme icon into dir (the skins are
// written by the caller): at scale 1 under the names and formats the game
// has always had, at larger scales as PNG files in dir/<scale>x/.
bool writePictures(const QString& dir, int scale);
// Writes the icon theme files under dir: <n>x<n>/apps/<id>.png.
bool writeThemeIcons(const QString& dir);

}  // namespace art
