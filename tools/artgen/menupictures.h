// The small pictures beside the menu items: 16 x 16 on a clear ground, one
// family (a dark blue-grey outline, light from the top left, the cubes'
// own colours), drawn afresh at each scale.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace art {

struct MenuPicture {
    QString Name;               // resource name, MENU_<ITEM>
    QImage (*Draw)(int scale);  // 16 x 16 times scale pixels
};

const std::vector<MenuPicture>& menuPictures();

}  // namespace art
