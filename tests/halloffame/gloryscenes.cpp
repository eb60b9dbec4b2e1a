/*
 * Builds the scenes the hall-of-fame tests compare by drawing real forms from fixed data. Put
 * writes one entry with valid sums, and FillSampleTable calls it for positions 0 to 9. GloryScenes
 * runs the forms against a TFakeShell and a temporary folder. It fills table 0, prepares the hall
 * of fame, and takes the table picture before the window is shown and the background picture while
 * it is shown. It then builds the player dialog over the same results and players path.
 */
#include "tests/halloffame/gloryscenes.h"

#include <QTemporaryDir>

#include "halloffame/codepage.h"
#include "halloffame/gloryform.h"
#include "tests/halloffame/fakeshell.h"

namespace brikolo::testing_support {

namespace {

// Level runs from 9 at the top down to 0 at position 9. Both sums are taken over the CP1251 name
// and the score, so the entry carries the sums a loaded entry must have.
void Put(TResults& r, int table, int pos, const char* name, const char* message, std::int32_t score,
         bool cheat, int face) {
    TResultEntry& e = r.Table(table)[static_cast<std::size_t>(pos)];
    e.Name = ToCp1251(QString::fromUtf8(name)).value();
    e.Message = ToCp1251(QString::fromUtf8(message)).value();
    e.Score = score;
    e.Cheat = cheat;
    e.Face = face;
    e.Level = 9 - pos;
    e.Sum1 = ResultSum1(e.Name, score);
    e.Sum2 = ResultSum2(e.Sum1);
}

}  // namespace

// Only the given table is touched, and all ten positions are overwritten, so any earlier contents
// of those positions are gone.
void FillSampleTable(TResults& r, int table) {
    Put(r, table, 0, "Александр Македонский-Старший",
        "Всем привет из солнечного Севастополя! Играйте с нами", 9999999, false, 12);
    Put(r, table, 1, "Оля", "Ура!", 1234567, true, 200);
    Put(r, table, 2, "", "", 987654, false, 0);
    Put(r, table, 3, "John Smith", "Hello from London", 543210, false, 45);
    Put(r, table, 4, "Ёжик в тумане", "Лошадка!", 100000, false, 77);
    Put(r, table, 5, "WWWWWWWWWWWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 99999, false, 209);
    Put(r, table, 6, "Юля", "Привет", 12345, true, 150);
    Put(r, table, 7, "Щукин", "Йошкар-Ола", 1000, false, 33);
    Put(r, table, 8, "ЖЖЖ", "", 100, false, 5);
    Put(r, table, 9, "Ян", "Кто последний?", 7, false, 6);
}

std::vector<TGloryScene> GloryScenes() {
    QTemporaryDir dir;
    TFakeShell shell;
    TFormGlory glory(shell, dir.path());
    FillSampleTable(glory.Results(), 0);
    glory.PrepareHallOfFame(0);
    std::vector<TGloryScene> scenes;
    scenes.push_back({QStringLiteral("table"), glory.TableImage(), true});
    // The background picture is taken between show and hide, unlike the table picture above, which
    // is taken with the window never shown.
    glory.show();
    scenes.push_back({QStringLiteral("background"), glory.imageBack->Picture(), false});
    glory.hide();

    // The dialog is built on the same fake shell and on the players path of the glory form, which
    // lies inside the temporary folder.
    TFormPlayer player(shell, glory.PlayersPath());
    player.PrepareAsk({0, 5000, 2, false}, glory.Results(), 23, QString());
    scenes.push_back({QStringLiteral("faces"), player.imageFaces->Picture(), false});
    return scenes;
}

}  // namespace brikolo::testing_support
