// Shows both dialogs with a filled table and saves pictures of them:
//   gloryshots <folder for the pictures> [seconds to stay open]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include "halloffame/codepage.h"
#include "halloffame/gloryform.h"
#include "tests/halloffame/fakeshell.h"

using namespace brikolo;

namespace {

void Put(TResults& r, int table, int pos, const char* name, const char* message, std::int32_t score,
         bool cheat, int face) {
    TResultEntry& e = r.Table(table)[static_cast<std::size_t>(pos)];
    e.Name = ToCp1251(QString::fromUtf8(name)).value();
    e.Message = ToCp1251(QString::fromUtf8(message)).value();
    e.Score = score;
    e.Cheat = cheat;
    e.Face = face;
    e.Sum1 = ResultSum1(e.Name, score);
    e.Sum2 = ResultSum2(e.Sum1);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const int stay = argc > 2 ? std::atoi(argv[2]) : 0;
    QDir().mkpath(out);
    QTemporaryDir dir;
    TFakeShell shell;

    TFormGlory glory(shell, dir.path());
    TResults& r = glory.Results();
    Put(r, 0, 0, "Александр Македонский-Старший",
        "Всем привет из солнечного Севастополя! Играйте с нами", 9999999, false, 12);
    Put(r, 0, 1, "Оля", "Ура!", 1234567, true, 200);
    Put(r, 0, 2, "", "", 987654, false, 0);
    Put(r, 0, 3, "John Smith", "Hello from London", 543210, false, 45);
    Put(r, 0, 4, "Ёжик в тумане", "Лошадка!", 100000, false, 77);
    Put(r, 0, 5, "WWWWWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        99999, false, 209);
    Put(r, 0, 6, "Юля", "Привет", 12345, true, 150);
    Put(r, 0, 7, "Щукин", "Йошкар-Ола", 1000, false, 33);
    Put(r, 0, 8, "ЖЖЖ", "", 100, false, 5);
    Put(r, 0, 9, "Ян", "Кто последний?", 7, false, 6);
    glory.PrepareHallOfFame(0);
    glory.show();

    TFormPlayer player(shell, glory.PlayersPath());
    player.Players().AddPlayer(
        ToCp1251(QStringLiteral("Аня")).value(),
        ToCp1251(QStringLiteral("Всем привет из солнечного Севастополя!")).value(),
        ToCp1251(QStringLiteral("Санкт-Петербург")).value(), "anya@example.org", 3);
    player.Players().SavePlayers(glory.PlayersPath());
    player.PrepareAsk({0, 5000, 2, false}, r, 23, QStringLiteral("Аня"));
    player.move(40, 420);
    player.show();

    QTimer::singleShot(500, [&] {
        glory.grab().save(out + "/glory.png");
        player.grab().save(out + "/player.png");
        QTimer::singleShot(stay * 1000, &app, &QApplication::quit);
    });
    return app.exec();
}
