/*
 * Starts the game without hooks and returns its exit code.
 */
#include "shell/gamemain.h"

int main(int argc, char** argv) {
    return brikolo::RunGame(argc, argv);
}
