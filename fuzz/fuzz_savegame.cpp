// Saved games: any file either loads or is refused with a message, and a game
// that loaded saves back to a file that loads to the very same bytes again.
#include <sstream>

#include "engine/engine.h"
#include "engine/nullview.h"
#include "engine/random.h"
#include "fuzz/fuzzsupport.h"

namespace {

using namespace brikolo;

class TCountingShell : public TAgreeingShell {
  public:
    int Messages = 0;
    int ShowMessageBox(TMsgKind, const std::string&, std::uint8_t) override {
        ++Messages;
        return mrOk;
    }
};

struct TGameRig {
    TNullBoardView View;
    TNullSounds Sounds;
    TCountingShell Shell;
    TRandom Random;
    TEngine Engine{View, Sounds, Shell, Random};
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzzsupport::WriteInput("input.sav", data, size);
    TGameRig first;
    first.Engine.LoadGame(input);
    const TEngine& e = first.Engine;
    if (first.Shell.Messages > 0) {
        FUZZ_CHECK(!e.State().GameRunning && !e.Field().Exists());
        return 0;
    }
    FUZZ_CHECK(e.State().GameRunning && e.Field().Exists());
    FUZZ_CHECK(e.Field().Cells.size() == 100);
    for (std::uint8_t c : e.Field().Cells) FUZZ_CHECK(static_cast<int>(c) < e.State().Kinds);
    FUZZ_CHECK(e.GetScore() >= 0);

    const std::string once = fuzzsupport::ScratchDir() + "/once.sav";
    const std::string twice = fuzzsupport::ScratchDir() + "/twice.sav";
    first.Engine.SaveGame(once);
    FUZZ_CHECK(first.Shell.Messages == 0);
    TGameRig second;
    second.Engine.LoadGame(once);
    FUZZ_CHECK(second.Shell.Messages == 0);
    FUZZ_CHECK(second.Engine.Field().Cells == e.Field().Cells);
    FUZZ_CHECK(second.Engine.GetScore() == e.GetScore());
    FUZZ_CHECK(second.Engine.State().Level == e.State().Level);
    FUZZ_CHECK(second.Engine.State().Bombs == e.State().Bombs);
    second.Engine.SaveGame(twice);
    FUZZ_CHECK(ReadAll(once) == ReadAll(twice));
    return 0;
}
