// The game's start, shared by `cubes` and the start-up benchmark so both
// go through exactly the same steps.
#pragma once

#include <functional>

namespace brikolo {

class TFormGame;
struct TGameServices;

// Creates the application and every window, applies the chosen language,
// shows the main window and runs the event loop; returns the exit code.
// beforeShow, when given, sees the finished main window just before it is
// shown (benchmarks watch its first paint from there); adjustServices may
// change the services the window is made with.
int RunGame(int argc, char** argv, const std::function<void(TFormGame&)>& beforeShow = {},
            const std::function<void(TGameServices&)>& adjustServices = {});

}  // namespace brikolo
