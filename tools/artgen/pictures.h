// Every picture of the game except the cube sets.
#pragma once

#include <QImage>
#include <QString>

namespace art {

QImage background();                       // BG, 119 x 119, tiles without a seam
QImage digits();                           // DIGITAL, 180 x 22
QImage dynamite();                         // DYNAMITE, 16 x 16
QImage checkBox(bool ticked, bool hover);  // CB_*, 13 x 13
QImage languageMark(bool cyrillic);        // BM_MENU_RUS / BM_MENU_LAT, 16 x 16
QImage appIcon(int size);                  // the window icon
// The icon for desktop menus at exactly size x size pixels: the window
// icon's four tiles with their edges on whole pixels.
QImage themeIcon(int size);
QImage faces();  // FACES, 224 x 960, 7 x 30 portraits

// Writes all of the above into dir (the skins are written by the caller).
bool writePictures(const QString& dir);
// Writes the icon theme files under dir: <n>x<n>/apps/<id>.png.
bool writeThemeIcons(const QString& dir);

}  // namespace art
