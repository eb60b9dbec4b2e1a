// The game's compiled-in pictures and sounds, found by their names
// (":/BM_00", ":/DIGITAL", ":/WAV_BLAST", ...).
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace brikolo {

// Registers the resources of this static library with Qt. Call once at start,
// before the first picture or sound is loaded; calling again does no harm.
void InitGameResources();

// The built-in picture NAME ("BG", "BM_00", "DIGITAL" ...) for the whole scale
// factor `factor` (1..4): the art drawn for that factor where the game carries
// it ("NAME@2x" ...), with its device pixel ratio set to the factor; else the
// 1x picture. Every picture the game shows is read through here. Null when
// there is no such picture.
QImage GamePicture(const QString& name, int factor = 1);

// The picture at every factor the game carries it, for Qt to take the one
// of the screen it is shown on; each factor is read when first drawn.
QIcon GameIcon(const QString& name);

// The picture for a widget: at the factor of the screen the widget is on.
QPixmap GamePixmap(const QString& name, qreal devicePixelRatio);

}  // namespace brikolo
