// Saved game files: the engine turns the game into bytes and back; here they
// are read from and written to the player's file.
#pragma once

#include <QString>

#include "engine/engine.h"

namespace brikolo {

// Writes the running game over the file whole, or leaves the file as it was
// and tells the player. False when nothing was written.
bool SaveGameFile(TEngine& engine, IGameShell& shell, const QString& path);

// Plays the saved game of the file, or tells the player why it cannot.
void LoadGameFile(TEngine& engine, IGameShell& shell, const QString& path);

}  // namespace brikolo
