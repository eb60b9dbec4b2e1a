// The game's side of the whole road: the game's main window (the classes
// `cubes` is made of, under the X server the caller gives) plays a classic
// game to a record, ends it, enters the player and presses Send against the
// results site named by BRIKOLO_SITE_HTTP, BRIKOLO_SITE_SMTP and
// BRIKOLO_SITE_ADDRESS; then a weaker game is sent. What the game's message
// boxes said, and the results, go to BRIKOLO_SITE_REPORT as JSON.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include "halloffame/gloryform.h"
#include "resources/gameresources.h"
#include "tests/shell/gamedriver.h"

namespace brikolo {
namespace {

using testing_support::Action;
using testing_support::TGameDriver;

const QString Player = QStringLiteral("Игрок Тестов");

// Plays `moves` legal moves of a classic game, then ends it through the menu
// and presses Send on the hall of fame; the score reached.
std::int32_t PlayAndSend(TGameDriver& d, int moves, QStringList& boxes) {
    d.NewGame(gsClassical);
    d.Settle();
    for (int i = 0; i < moves; ++i) {
        // A new game and each new level wait on the task panel.
        d.Resume();
        const auto move = d.FindLegalMove();
        if (!move) break;
        d.Exchange(move->x1, move->y1, move->x2, move->y2);
        d.Settle();
    }
    const std::int32_t score = d.Engine().GetScore();
    if (score <= 0) return score;  // no result to enter
    const std::size_t before = d.Boxes.size();
    d.EnterResult = true;
    d.PlayerName = Player;
    d.OnGlory = [&d](TFormGlory& glory) {
        d.OnGlory = nullptr;
        const std::size_t asked = d.Boxes.size();
        glory.butSend->click();
        // Sending may answer later (off the window's thread): wait for its box.
        QElapsedTimer waited;
        waited.start();
        while (d.Boxes.size() == asked && waited.elapsed() < 90'000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    Action(d.Form, "mGameOver").trigger();
    QElapsedTimer waited;
    waited.start();
    while (d.OnGlory && waited.elapsed() < 120'000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    for (std::size_t i = before; i < d.Boxes.size(); ++i) boxes << d.Boxes[i];
    return score;
}

TEST(GameSendsResults, ARecordReachesTheSiteAndAWeakerOneIsNotEnough) {
    const QString http = qEnvironmentVariable("BRIKOLO_SITE_HTTP");
    const QString smtp = qEnvironmentVariable("BRIKOLO_SITE_SMTP");
    const QString address = qEnvironmentVariable("BRIKOLO_SITE_ADDRESS");
    if (http.isEmpty() || smtp.isEmpty() || address.isEmpty())
        GTEST_SKIP() << "run by game_test.py, which starts the site";
    // The settings file names the site, as a site keeper would write it.
    const QString ini = qEnvironmentVariable("BRIKOLO_GAME_DIR") + QLatin1Char('/') +
                        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                        QStringLiteral(".ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Results]\r\nSitePage=%1/\r\nResultsInfoUrl=%1/vovuvizev.edi\r\n"
                           "MailServer=%2\r\nResultsAddress=%3\r\n")
                .arg(http, smtp, address)
                .toUtf8());
    f.close();

    TGameDriver d(20240305, /*keepFolder=*/true);
    QStringList first, second;
    const std::int32_t record = PlayAndSend(d, 8, first);
    const std::int32_t weaker = PlayAndSend(d, 1, second);
    ASSERT_GT(weaker, 0);
    ASSERT_LE(weaker, record) << "the second game must not beat the first";
    EXPECT_TRUE(first.contains(QStringLiteral("Результаты отосланы")))
        << first.join(" | ").toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Вы набрали недостаточное количество очков.")))
        << second.join(" | ").toStdString();

    QJsonObject report;
    report.insert(QStringLiteral("name"), Player);
    report.insert(QStringLiteral("record"), record);
    report.insert(QStringLiteral("weaker"), weaker);
    report.insert(QStringLiteral("first"), QJsonArray::fromStringList(first));
    report.insert(QStringLiteral("second"), QJsonArray::fromStringList(second));
    QFile out(qEnvironmentVariable("BRIKOLO_SITE_REPORT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(report).toJson());
}

}  // namespace
}  // namespace brikolo

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    brikolo::InitGameResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
