// "players.dat": any file reads without harm, and what is written back reads
// in to the same list.
#include <QString>

#include "fuzz/fuzzsupport.h"
#include "halloffame/players.h"

using namespace brikolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzzsupport::WriteInput("players.dat", data, size);
    TPlayers players;
    FUZZ_CHECK(players.LoadPlayers(QString::fromStdString(input)));
    for (int i = 0; i < players.Count(); ++i) {
        const TPlayerLine p = players.Player(i);
        FUZZ_CHECK(!p.Name.empty());
        FUZZ_CHECK(players.FindPlayer(p.Name) != TPlayers::NotFound);
    }
    const std::string written = players.WritePlayers();
    TPlayers again;
    again.ReadPlayers(written);
    FUZZ_CHECK(again.WritePlayers() == written);
    return 0;
}
