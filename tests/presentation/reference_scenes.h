// A fixed set of pictures the presentation draws with the game's own art:
// the field with two cube sets and two screen depths, frames of every
// animation, the side-panel pictures, the score, the pause panel and the
// floating messages. The pictures of the first build were stored as
// fixtures; the game at factor 1 must keep drawing exactly these.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace brikolo::testing_support {

struct TScene {
    QString Name;  // also the fixture's file name, without ".png"
    QImage Image;
    bool HasText = false;  // drawn with the system's fonts
};

// Everything is drawn from a fixed seed; the order never changes.
std::vector<TScene> ReferenceScenes();

}  // namespace brikolo::testing_support
