// Saved games: any file either loads or is refused with a message, and a game
// that loaded saves back to bytes that load to the very same bytes again.
#include <sstream>

#include "engine/engine.h"
#include "engine/nullview.h"
#include "engine/random.h"
#include "fuzz/fuzzsupport.h"

namespace {

using namespace brikolo;

// Counts every message box and answers OK. A load that shows any message is taken as refused.
class TCountingShell : public TAgreeingShell {
  public:
    int Messages = 0;
    int ShowMessageBox(TMsgKind, const std::string&, std::uint8_t) override {
        ++Messages;
        return mrOk;
    }
};

// Engine is declared last, so the view, sounds, shell and random source it holds references to
// exist before it is built and outlive it.
struct TGameRig {
    TNullBoardView View;
    TNullSounds Sounds;
    TCountingShell Shell;
    TRandom Random;
    TEngine Engine{View, Sounds, Shell, Random};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    TGameRig first;
    first.Engine.LoadGameBytes(input, "input.sav");
    const TEngine& e = first.Engine;
    // A refused load must leave no running game and no field behind.
    if (first.Shell.Messages > 0) {
        FUZZ_CHECK(!e.State().GameRunning && !e.Field().Exists());
        return 0;
    }
    FUZZ_CHECK(e.State().GameRunning && e.Field().Exists());
    FUZZ_CHECK(e.Field().Cells.size() == 100);
    // There are 100 cells, and each holds a kind below the game's Kinds.
    for (std::uint8_t c : e.Field().Cells) FUZZ_CHECK(static_cast<int>(c) < e.State().Kinds);
    FUZZ_CHECK(e.GetScore() >= 0);

    // Saving a game that has just loaded must succeed without showing a message.
    const std::optional<std::string> once = first.Engine.SaveGameBytes();
    FUZZ_CHECK(once.has_value());
    FUZZ_CHECK(first.Shell.Messages == 0);
    TGameRig second;
    std::istringstream onceIn(*once);
    second.Engine.LoadGameBytes(onceIn, "once.sav");
    FUZZ_CHECK(second.Shell.Messages == 0);
    FUZZ_CHECK(second.Engine.Field().Cells == e.Field().Cells);
    FUZZ_CHECK(second.Engine.GetScore() == e.GetScore());
    FUZZ_CHECK(second.Engine.State().Level == e.State().Level);
    FUZZ_CHECK(second.Engine.State().Bombs == e.State().Bombs);
    // The second save must match the first byte for byte, so one load and save round already
    // reaches a fixed point.
    FUZZ_CHECK(second.Engine.SaveGameBytes() == once);
    return 0;
}
