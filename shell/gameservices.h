// What the game takes from the world outside its own windows, handed over
// once when the main window is made: where its files live, the clock, how
// links open, and the answers that tests and tools give in the player's
// place.
#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>

#include "engine/interfaces.h"

namespace brikolo {

struct TGameServices {
    // The folder of the settings file, saved games and results; with a
    // trailing slash.
    QString GameDir;
    // The language files and help pages; empty means "Language/" and "Help/"
    // in GameDir.
    QString LanguageDir;
    QString HelpDir;
    // What a second start of the same game looks for.
    QString InstanceName = QStringLiteral("Brikolo");
    // Milliseconds, for seeding the random sources.
    std::function<std::uint64_t()> Clock;
    // Opens the maker's site and mail links.
    std::function<void(const QUrl&)> OpenUrl;
    // When set, message boxes are answered by this instead of the player;
    // reminder is null for a box without the "do not remind" check box.
    std::function<int(TMsgKind, const QString& text, std::uint8_t buttons, bool* reminder)>
        BoxAnswer;
    // When set, the save and open dialogs are answered by this instead of the
    // player: given whether it saves and the folder offered, the file chosen;
    // an empty name cancels.
    std::function<QString(bool save, const QString& folder)> FileAnswer;
};

// The game's folders (gamefolders.h), the system clock, links opened by the desktop, and the player's own answers.
TGameServices DefaultGameServices();

}  // namespace brikolo
