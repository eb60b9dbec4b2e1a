// Saves game 0 and game 1 in turn over one file, for ever. It writes "R" on
// its standard output once both games are set up and "s" after every save,
// and ends with 2 if a save ever fails: the test kills it while it saves.
#include <unistd.h>

#include "shell/savedgame.h"
#include "tests/faults/savegames.h"

int main(int argc, char** argv) {
    using namespace brikolo;
    if (argc != 2) return 1;
    const QString path = QString::fromLocal8Bit(argv[1]);
    TEngineRig games[2];
    for (int i = 0; i < 2; ++i) {
        games[i].View.Quiet = true;
        faults::StartGame(games[i], i);
    }
    if (::write(STDOUT_FILENO, "R", 1) != 1) return 1;
    for (unsigned n = 0;; ++n) {
        TEngineRig& rig = games[n % 2];
        if (!SaveGameFile(rig.Engine, rig.Shell, path)) return 2;
        if (::write(STDOUT_FILENO, "s", 1) != 1) return 1;
    }
}
