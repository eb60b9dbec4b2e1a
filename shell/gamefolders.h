// Where the game finds its files. The settings file and the player's files
// (saved games, "scores.dat", "players.dat") stay beside the program wherever
// it may write there (its own installation, the build tree); a program under a
// read-only prefix keeps them in the user's data folder instead. The language
// files and help pages are read from beside the program, else from the
// prefix's shared data folder.
#pragma once

#include <QString>

namespace brikolo {

// Moves every folder of the game into one (tests and benchmarks run in
// throw-away folders).
inline constexpr const char* GameDirVariable = "BRIKOLO_GAME_DIR";

struct TGameFolders {
    QString Data;        // the settings file, saved games, results and players
    QString Language;    // the language files
    QString Help;        // the help pages
    bool Moved = false;  // chosen by GameDirVariable
};

// What the choice depends on; every folder given without a trailing slash.
struct TFolderFacts {
    QString ProgramDir;      // the program's own folder
    QString MovedDir;        // GameDirVariable, empty when unset
    QString UserDataFolder;  // the XDG data home
    bool ProgramDirWritable = false;
};

// Each folder ends in '/'.
TGameFolders ChooseGameFolders(const TFolderFacts& facts);

// The installed shared data ("<prefix>/share/brikolo") as seen from the
// folder the program was installed into.
QString SharedDataFolder(const QString& programDir);

// The folders of this process.
TGameFolders GameFolders();

// The name that keeps a second copy of the game from starting; a game moved
// into a folder of its own is an instance of its own.
QString GameInstanceName(const TGameFolders& folders);

}  // namespace brikolo
