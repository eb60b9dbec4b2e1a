/*
 * Fills the services with the game's folders, an instance name built from them, the system
 * millisecond clock and desktop link opening; BoxAnswer and FileAnswer stay empty, so the player
 * answers.
 */
#include "gameservices.h"

#include <QDateTime>
#include <QDesktopServices>

#include "gamefolders.h"

namespace brikolo {

TGameServices DefaultGameServices() {
    TGameServices s;
    const TGameFolders folders = GameFolders();
    s.GameDir = folders.Data;
    s.LanguageDir = folders.Language;
    s.HelpDir = folders.Help;
    s.InstanceName = GameInstanceName(folders);
    s.Clock = [] { return static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()); };
    s.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return s;
}

}  // namespace brikolo
