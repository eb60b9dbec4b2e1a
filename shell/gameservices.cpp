#include "gameservices.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDesktopServices>

namespace brikolo {

TGameServices DefaultGameServices() {
    TGameServices s;
    // The only place the game's folder is taken from the environment.
    const QString moved = qEnvironmentVariable("BRIKOLO_GAME_DIR");
    s.GameDir =
        (moved.isEmpty() ? QCoreApplication::applicationDirPath() : moved) + QLatin1Char('/');
    // A game whose folder was moved (the tests run many at once) is one of
    // its own.
    if (!moved.isEmpty())
        s.InstanceName += QLatin1Char('-') +
                          QString::fromLatin1(QCryptographicHash::hash(moved.toLocal8Bit(),
                                                                       QCryptographicHash::Sha1)
                                                  .toHex()
                                                  .left(12));
    s.Clock = [] { return static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()); };
    s.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return s;
}

}  // namespace brikolo
