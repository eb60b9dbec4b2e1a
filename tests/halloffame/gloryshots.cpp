// Shows both dialogs with a filled table and saves pictures of them, at the
// screen's factor (QT_SCALE_FACTOR):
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
#include "tests/halloffame/gloryscenes.h"

using namespace brikolo;

// Takes the output folder, or the current one by default, and a number of seconds. atoi gives 0
// for a missing or non-numeric count, so the app then quits right after saving.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const int stay = argc > 2 ? std::atoi(argv[2]) : 0;
    QDir().mkpath(out);
    QTemporaryDir dir;
    TFakeShell shell;

    TFormGlory glory(shell, dir.path());
    TResults& r = glory.Results();
    testing_support::FillSampleTable(r, 0);
    glory.PrepareHallOfFame(0);
    glory.show();

    TFormPlayer player(shell, glory.PlayersPath());
    // The player is added in memory and also saved to the players file the dialog was built on,
    // before PrepareAsk names the same player.
    player.Players().AddPlayer(
        ToCp1251(QStringLiteral("Аня")).value(),
        ToCp1251(QStringLiteral("Всем привет из солнечного Севастополя!")).value(),
        ToCp1251(QStringLiteral("Санкт-Петербург")).value(), "anya@example.org", 3);
    player.Players().SavePlayers(glory.PlayersPath());
    player.PrepareAsk({0, 5000, 2, false}, r, 23, QStringLiteral("Аня"));
    player.move(40, 420);
    player.show();

    // The grabs wait 500 ms so the event loop has shown and painted both windows. The quit timer
    // is armed only after both pictures are saved.
    QTimer::singleShot(500, [&] {
        glory.grab().save(out + "/glory.png");
        player.grab().save(out + "/player.png");
        QTimer::singleShot(stay * 1000, &app, &QApplication::quit);
    });
    return app.exec();
}
