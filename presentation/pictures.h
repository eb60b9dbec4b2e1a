// Where the presentation's pictures come from, and whether they are drawn
// for a scale factor. At factor k a picture must be the art drawn for k: k
// times its logical size with devicePixelRatio k; a 1x picture is never
// enlarged to stand in for it.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

namespace brikolo {

// A picture by its resource name ("BM_06", "DIGITAL" ...) for a factor.
using TPictureSource = std::function<QImage(const QString& name, int factor)>;

// The game's own pictures.
TPictureSource GamePictures();

// The source's picture when it is drawn for the factor (logical size times
// the factor), with devicePixelRatio set to the factor; null otherwise.
QImage NativePicture(const TPictureSource& source, const QString& name, int factor, QSize logical);

struct TPictureInfo {
    QString Name;
    QSize Logical;
};
// Every picture the field and the side panel are drawn from.
const std::vector<TPictureInfo>& PresentationPictures();

// True when every one of them is drawn for the factor; only such factors
// can be shown.
bool ArtDrawnAt(int factor, const TPictureSource& source = GamePictures());

}  // namespace brikolo
