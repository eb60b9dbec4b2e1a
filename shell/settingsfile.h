// The settings file beside the game: read once at start and written once at
// the end, in the order of sections and keys that players' files already
// have. Lines the game does not know are kept as they stand.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/inifile.h"
#include "shell/settings.h"

class QWidget;

namespace brikolo {

class TSettingsFile {
  public:
    // Reads the file; a missing one reads as empty.
    explicit TSettingsFile(const QString& path);

    const QString& Path() const { return Ini_.Path(); }

    // Every key is read with the value held now as its default, and brought
    // into its range.
    void LoadSettings(TSettings& settings, TEngineOptions& engine, TOneGame& custom) const;
    // Writes every value and then the file; NotToChange only when the first
    // parameter is "/SAVESECRETS". False when a value or the file could not
    // be written: the player must hear of it, the file keeps what it had.
    [[nodiscard]] bool SaveSettings(const TSettings& settings, const TEngineOptions& engine,
                                    const TOneGame& custom, const QStringList& args);

  private:
    platform::TIniFile Ini_;
};

// The whole file read, or read and written back, in one call.
void LoadSettings(const QString& path, TSettings& settings, TEngineOptions& engine,
                  TOneGame& custom);
[[nodiscard]] bool SaveSettings(const QString& path, const TSettings& settings,
                                const TEngineOptions& engine, const TOneGame& custom,
                                const QStringList& args);

bool SaveSecretsRequested(const QStringList& args);

// Window positions, kept in the settings under the window's name and brought
// into the work area.
void RestorePlacement(QWidget* window, const TSettings& settings);
void SavePlacement(const QWidget* window, TSettings& settings);
// What a window of that name would save if it were made now and never moved,
// when its size does not matter for it; none when it does (a coordinate
// missing, or beyond the work area's right or bottom edge).
std::optional<TPlacement> PlacementWithoutWindow(const TSettings& settings, const QString& name);
// The position a window of this size should take in the work area.
QPoint PlacementInWorkArea(QPoint wanted, QSize size, const QRect& workArea);

}  // namespace brikolo
