/*
 * Decides where the game keeps its data, language and help folders. GameFolders gathers the facts
 * of this process and ChooseGameFolders decides from those facts alone. A moved folder holds all
 * three folders. Otherwise the data goes beside the program or under the user data folder, and the
 * texts come from beside the program or from the shared data. GameInstanceName derives the
 * single-instance name from the result.
 */
#include "shell/gamefolders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "platform/folders.h"

#ifndef BRIKOLO_SHARE_FROM_PROGRAM
#define BRIKOLO_SHARE_FROM_PROGRAM "../share/brikolo"
#endif

namespace brikolo {

namespace {

QString WithSlash(const QString& folder) {
    // Adds a slash only when one is missing, so each returned folder ends in exactly one '/'.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A folder beside the program, else the same one in the shared data; beside
// the program when neither exists, where the game makes it if it can.
QString TextFolder(const QString& programDir, const QString& name) {
    const QString beside = WithSlash(programDir) + name;
    if (QFileInfo(beside).isDir()) return beside + QLatin1Char('/');
    const QString shared = SharedDataFolder(programDir) + QLatin1Char('/') + name;
    if (QFileInfo(shared).isDir()) return shared + QLatin1Char('/');
    return beside + QLatin1Char('/');
}

}  // namespace

QString SharedDataFolder(const QString& programDir) {
    // The relative path is joined after a slash and cleanPath folds the "..": a program in
    // /usr/bin gives /usr/share/brikolo.
    return QDir::cleanPath(programDir + QStringLiteral("/" BRIKOLO_SHARE_FROM_PROGRAM));
}

TGameFolders ChooseGameFolders(const TFolderFacts& facts) {
    TGameFolders f;
    if (!facts.MovedDir.isEmpty()) {
        f.Moved = true;
        f.Data = WithSlash(facts.MovedDir);
        f.Language = f.Data + QStringLiteral("Language/");
        f.Help = f.Data + QStringLiteral("Help/");
        return f;
    }
    f.Data = facts.ProgramDirWritable
                 ? WithSlash(facts.ProgramDir)
                 : WithSlash(facts.UserDataFolder) + QStringLiteral("brikolo/");
    f.Language = TextFolder(facts.ProgramDir, QStringLiteral("Language"));
    f.Help = TextFolder(facts.ProgramDir, QStringLiteral("Help"));
    return f;
}

TGameFolders GameFolders() {
    TFolderFacts facts;
    facts.ProgramDir = QCoreApplication::applicationDirPath();
    facts.MovedDir = qEnvironmentVariable(GameDirVariable);
    facts.UserDataFolder = platform::UserDataFolder();
    facts.ProgramDirWritable = platform::FolderWritable(facts.ProgramDir);
    return ChooseGameFolders(facts);
}

QString GameInstanceName(const TGameFolders& folders) {
    QString name = QStringLiteral("Brikolo");
    // Only a moved game gets a suffix: the first 12 hex digits of the SHA-1 of its data folder.
    // Games moved to different folders can therefore run side by side, while unmoved copies all
    // share the name "Brikolo".
    if (folders.Moved)
        name += QLatin1Char('-') +
                QString::fromLatin1(
                    QCryptographicHash::hash(folders.Data.toUtf8(), QCryptographicHash::Sha1)
                        .toHex()
                        .left(12));
    return name;
}

}  // namespace brikolo
