// Reading and writing the settings file beside the game.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include "settings.h"

class QWidget;

namespace brikolo {

// Every key is read with the value held now as its default, and brought
// into its range.
void LoadSettings(const QString& path, TSettings& settings, TEngineOptions& engine,
                  TOneGame& custom, int& skin);
// NotToChange is written only when the first parameter is "/SAVESECRETS".
bool SaveSettings(const QString& path, const TSettings& settings, const TEngineOptions& engine,
                  const TOneGame& custom, int skin, const QStringList& args);
bool SaveSecretsRequested(const QStringList& args);

// Window positions in their own sections, kept inside the work area.
void RestorePlacement(QWidget* window, const QString& path, const QString& section);
void SavePlacement(const QWidget* window, const QString& path, const QString& section);
// The position a window of this size should take in the work area.
QPoint PlacementInWorkArea(QPoint wanted, QSize size, const QRect& workArea);

}  // namespace brikolo
