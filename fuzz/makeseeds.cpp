// Writes the seed files of the fuzzers into fuzz/corpus/: saved games of each
// style, both forms of "scores.dat", a players list, settings files and a
// thresholds file. The package seed is made by packsetup (see the README).
//
//   makeseeds <corpus folder>
#include <QDir>
#include <QFile>
#include <QString>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/nullview.h"
#include "engine/random.h"
#include "engine/records.h"
#include "halloffame/players.h"
#include "halloffame/results.h"
#include "shell/settingsfile.h"

using namespace brikolo;

namespace {

// Aborts when the file cannot be opened or fewer bytes are written than given, so a broken seed
// never goes unnoticed.
void Write(const QString& path, const std::string& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                                             static_cast<qint64>(bytes.size()))
        std::abort();
}

// One saved game for each style 0..2. The random source is seeded from the style (style 0 gets 7,
// style 2 gets 9). Style 2 gets two bombs and 2468 points; style 0 gets none and 0.
void SavedGames(const QString& dir) {
    for (int style = 0; style < 3; ++style) {
        TNullBoardView view;
        TNullSounds sounds;
        TAgreeingShell shell;
        TRandom random(static_cast<std::uint64_t>(style) + 7);
        random.Pin(true);
        TEngine engine(view, sounds, shell, random);
        engine.Options.TypeGame = style;
        engine.StartNewGame();
        for (int i = 0; i < style; ++i) engine.AddBomb();
        engine.AddScore(1234 * style);
        // .value() throws when saving gives nothing, which stops the run.
        std::ofstream((dir + QStringLiteral("/style%1.sav").arg(style)).toStdString(),
                      std::ios::binary)
            << engine.SaveGameBytes().value();
    }
}

// The older form: no sent flag and no level in an entry.
std::string OldScores() {
    // Each position is written as ten records: position, "0", name, "hi", an empty text, "Kyiv",
    // the TRUE/FALSE flag (TRUE only at position 1), score and the two sums. Positions 0..2 are
    // Old0..Old2 with 5000, 4000 and 3000 points; the rest are empty with 0.
    std::ostringstream out;
    // The "VAR" record comes first, ahead of all the tables' entries.
    WriteStringRecord(out, "VAR");
    for (int t = 0; t < ResultTableCount; ++t)
        for (int i = 0; i < ResultPositions; ++i) {
            const std::string name = i < 3 ? "Old" + std::to_string(i) : "";
            const std::int32_t score = i < 3 ? 5000 - 1000 * i : 0;
            const std::int32_t sum1 = ResultSum1(name, score);
            for (const std::string& item :
                 {std::to_string(i), std::string("0"), name, std::string("hi"), std::string(""),
                  std::string("Kyiv"), std::string(i == 1 ? "TRUE" : "FALSE"),
                  std::to_string(score), std::to_string(sum1), std::to_string(ResultSum2(sum1))})
                WriteStringRecord(out, EncodeText(item));
        }
    return out.str();
}

// Entries are inserted before and after MarkAllSent, so the file holds both sent and unsent ones.
// The byte names are Windows-1251 text outside ASCII.
void Scores(const QString& dir) {
    TResults results;
    results.InsertResult(0, 15300, 4, 3, "Anna", "Hello", "anna@example.org", "Lviv", false);
    results.InsertResult(0, 900, 1, 0, "Bob", "", "", "", true);
    results.InsertResult(1, 77000, 9, 12, "\xC0\xED\xFF", "\xCF\xF0\xE8\xE2\xE5\xF2", "", "",
                         false);
    results.InsertResult(2, 120, 1, 5, "Custom", "", "", "", false);
    results.MarkAllSent();
    results.InsertResult(1, 3000, 2, 7, "Late", "", "", "", false);
    Write(dir + QStringLiteral("/scores.dat"), results.WriteResults());
    Write(dir + QStringLiteral("/scores-old.dat"), OldScores());
}

// Players include a lowercase name and one in Windows-1251 bytes outside ASCII.
void Players(const QString& dir) {
    TPlayers players;
    players.AddPlayer("Anna", "Hello", "Lviv", "anna@example.org", 3);
    players.AddPlayer("\xC0\xED\xFF", "\xCF\xF0\xE8\xE2\xE5\xF2", "", "", 12);
    players.AddPlayer("bob", "", "", "", 0);
    Write(dir + QStringLiteral("/players.dat"), players.WritePlayers());
}

void Settings(const QString& dir) {
    TSettings s;
    TEngineOptions e;
    TOneGame custom;
    s.Skin = 3;
    if (!SaveSettings(dir + QStringLiteral("/defaults.ini"), s, e, custom, {})) std::abort();
    s.Sound = false;
    e.TypeGame = 2;
    custom.Kinds = 9;
    custom.LineLength = 5;
    s.Skin = -1;
    if (!SaveSettings(dir + QStringLiteral("/custom.ini"), s, e, custom,
                      {QStringLiteral("/SAVESECRETS")}))
        std::abort();
}

}  // namespace

// Returns 2 unless there is exactly one argument. Each fuzzer gets a subfolder named after it. A
// failed mkpath shows up later as an abort in Write or SaveSettings.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    auto folder = [&root](const char* name) {
        const QString d = root + '/' + name;
        QDir().mkpath(d);
        return d;
    };
    SavedGames(folder("fuzz_savegame"));
    Scores(folder("fuzz_scores"));
    Players(folder("fuzz_players"));
    Settings(folder("fuzz_inifile"));
    // The second score is written with a leading "$", so the seed covers that form of number as
    // well as plain digits.
    Write(folder("fuzz_thresholds") + QStringLiteral("/vovuvizev.edi"),
          "[0]\r\nScore=25000\r\n[1]\r\nScore=$1F40\r\n");
    return 0;
}
