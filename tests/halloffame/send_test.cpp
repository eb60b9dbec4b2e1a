/*
 * Tests SendResults against a local HTTP server that serves the thresholds file and a local SMTP
 * server that collects mail, with the results file in a temporary folder and a fake shell that
 * records each message box. Each test fills the results through TResultsFile, puts a thresholds
 * text, calls SendResults and checks the outcome, the last box, the Sent marks and what reached
 * the mail server. The mail test turns the hex body back into a zip with libzip and compares its
 * one entry with the saved scores.dat.
 */
#include <gtest/gtest.h>

#include <zip.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "halloffame/sendresults.h"
#include "tests/halloffame/fakeshell.h"
#include "tests/support/loopback_servers.h"

namespace brikolo {
namespace {

using testing::THttpServer;
using testing::TSmtpServer;

// A results folder, a results site and a mail server, all real and local.
class Sending : public ::testing::Test {
  protected:
    // The servers start first; a failed start ends SetUp before any target is read from them.
    void SetUp() override {
        ASSERT_TRUE(Http.Start());
        ASSERT_TRUE(Smtp.Start());
        Targets.Folder = Dir.path() + QLatin1Char('/');
        Targets.ResultsInfoUrl = Http.Url(QStringLiteral("vovuvizev.edi"));
        Targets.MailServer = Smtp.Address();
        Targets.SupportAddress = QStringLiteral("results@brikolo.example");
        Targets.SenderAddress = QStringLiteral("player@example.org");
        Targets.Subject = QStringLiteral("Brikolo");
        Targets.Agent = QStringLiteral("cubes");
    }
    // The text is served under the thresholds file's name, one section per table with a Score key,
    // as the tests write it.
    void Thresholds(const QByteArray& text) { Http.Put(QStringLiteral("vovuvizev.edi"), text); }
    // Polls the mail server every 100 ms, at most 50 times (about five seconds), and stops once
    // wantAtLeast messages are there; it may return fewer.
    QList<QByteArray> Mails(int wantAtLeast) {
        QList<QByteArray> m;
        for (int i = 0; i < 50 && m.size() < wantAtLeast; ++i) {
            QThread::msleep(100);
            m = Smtp.Messages();
        }
        return m;
    }
    // Empty when no box was shown, so a comparison fails instead of reading an empty list.
    std::string LastBox() const {
        return Shell.Boxes.empty() ? std::string() : Shell.Boxes.back().Text;
    }
    // Only tables 0 and 1 are checked; two empty tables also count as all sent.
    bool AllClassicAndBigSent() const {
        for (int t : {0, 1})
            for (const TResultEntry& e : Results.Table(t))
                if (!e.Sent) return false;
        return true;
    }

    QTemporaryDir Dir;
    THttpServer Http;
    TSmtpServer Smtp;
    TSendTargets Targets;
    // Members are built in declaration order: File needs Dir's path, and Results refers into File.
    TResultsFile File{Dir.filePath(QStringLiteral("scores.dat"))};
    TResults& Results = File.Results();
    TFakeShell Shell;
};

TEST_F(Sending, MailCarriesTheZippedResultsAsHex) {
    Results.InsertResult(0, 5000, 3, 7, "Анна", "привет", "anna@example.org", "Киев", false);
    Results.InsertResult(1, 800, 1, 2, "Bob", "", "", "", false);
    // Bob's 800 is under table 1's 900, yet both entries end up Sent: one result over its
    // threshold sends the whole file.
    Thresholds("[0]\r\nScore=1500\r\n[1]\r\nScore=900\r\n");
    EXPECT_EQ(SendResults(File, Shell, Targets), TSendOutcome::Sent);
    EXPECT_EQ(LastBox(), "Результаты отосланы");
    EXPECT_TRUE(AllClassicAndBigSent());
    EXPECT_FALSE(QFile::exists(Dir.filePath("scores.zip")));
    EXPECT_FALSE(QFile::exists(Dir.filePath("vovuvizev.edi")));

    const auto mails = Mails(1);
    ASSERT_EQ(mails.size(), 1);
    const QByteArray& m = mails[0];
    EXPECT_TRUE(m.contains("From: <player@example.org>"));
    EXPECT_TRUE(m.contains("To: <results@brikolo.example>"));
    EXPECT_TRUE(m.contains("Subject: Brikolo"));
    // The body follows the first empty line; line breaks are stripped so the hex digits form one
    // string.
    QByteArray body = m.mid(m.indexOf("\n\n") + 2);
    body.replace("\r", "").replace("\n", "");
    // Only digits and uppercase A to F are accepted.
    for (char c : body) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    const QByteArray zipBytes = QByteArray::fromHex(body);
    const QString zipPath = Dir.filePath("back.zip");
    {
        QFile f(zipPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zipBytes);
    }
    int error = 0;
    // libzip opens by path, hence the copy in back.zip; ZIP_CHECKCONS has it check the archive's
    // consistency.
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(zip_get_num_entries(z, 0), 1);
    EXPECT_STREQ(zip_get_name(z, 0, 0), "scores.dat");
    QFile saved(Dir.filePath("scores.dat"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = saved.readAll();
    // Sixteen spare bytes let a longer entry show up as a larger n instead of being cut to the
    // expected size.
    QByteArray inside(savedBytes.size() + 16, '\0');
    zip_file_t* entry = zip_fopen_index(z, 0, 0);
    ASSERT_NE(entry, nullptr);
    const auto n = zip_fread(entry, inside.data(), static_cast<zip_uint64_t>(inside.size()));
    zip_fclose(entry);
    zip_close(z);
    EXPECT_EQ(inside.left(static_cast<qsizetype>(n)),
              savedBytes);  // the file as saved before sending
}

TEST_F(Sending, EverythingSentOnlySaysSo) {
    Results.MarkAllSent();
    Thresholds("[0]\r\nScore=0\r\n");
    // With nothing unsent, SendResults stops before writing scores.dat or fetching thresholds.
    EXPECT_EQ(SendResults(File, Shell, Targets), TSendOutcome::AlreadySent);
    EXPECT_EQ(LastBox(), "Результаты уже были отосланы.");
    EXPECT_FALSE(QFile::exists(Dir.filePath("scores.dat")));  // nothing built or fetched
    EXPECT_FALSE(QFile::exists(Dir.filePath("vovuvizev.edi")));
}

TEST_F(Sending, ThresholdsDecide) {
    Results.InsertResult(0, 1500, 3, 7, "Ann", "", "", "", false);
    // 1500 against 1500 fails; a section without Score counts as 0, so 1500 passes the next call.
    Thresholds("[0]\r\nScore=1500\r\n[1]\r\nScore=0\r\n");  // equal does not pass
    EXPECT_EQ(SendResults(File, Shell, Targets), TSendOutcome::TooFewPoints);
    EXPECT_EQ(LastBox(), "Вы набрали недостаточное количество очков.");
    EXPECT_FALSE(AllClassicAndBigSent());
    Thresholds("[0]\r\nOther=1\r\n");  // no Score key: thresholds of 0
    EXPECT_EQ(SendResults(File, Shell, Targets), TSendOutcome::Sent);
    Results.InsertResult(0, 1600, 3, 7, "Ann", "", "", "", false);
    // An unreadable Score is reported as an unreachable site, and no second mail reaches the
    // server.
    Thresholds("[0]\r\nScore=lots\r\n");
    EXPECT_EQ(SendResults(File, Shell, Targets), TSendOutcome::SiteUnreachable);
    EXPECT_EQ(Mails(1).size(), 1);
}

TEST_F(Sending, ServersDownLeaveResultsUnsent) {
    Results.InsertResult(0, 5000, 3, 7, "Ann", "", "", "", false);
    Thresholds("[0]\r\nScore=10\r\n");
    // With the mail server down the results stay unsent; with the site down as well, the site
    // failure is what is reported.
    Smtp.Stop();
    EXPECT_EQ(SendResults(File, Shell, Targets), TSendOutcome::SocketError);
    EXPECT_EQ(LastBox(), "EIdSocketError");
    EXPECT_EQ(Shell.Boxes.back().Kind, TMsgKind::Error);
    EXPECT_FALSE(AllClassicAndBigSent());
    Http.Stop();
    EXPECT_EQ(SendResults(File, Shell, Targets), TSendOutcome::SiteUnreachable);
    EXPECT_EQ(LastBox(), "Не удалось обратиться к сайту с данными.");
    EXPECT_FALSE(AllClassicAndBigSent());
}

TEST_F(Sending, SenderIsTheBestUnsentPlayersAddress) {
    // With no unsent entries the given fallback comes back; otherwise the highest score wins
    // across tables, here 4000 in table 1 over 900 in table 0.
    EXPECT_EQ(SenderFor(Results, QStringLiteral("x@y.z")), QStringLiteral("x@y.z"));
    Results.InsertResult(0, 900, 1, 1, "Low", "", "low@example.org", "", false);
    Results.InsertResult(1, 4000, 1, 1, "High", "", "high@example.org", "", false);
    EXPECT_EQ(SenderFor(Results, QString()), QStringLiteral("high@example.org"));
}

TEST_F(Sending, DamagedResultsFileIsKeptAsideBeforeItTravels) {
    // The first length field is broken: reading keeps nothing of the file.
    const QByteArray damaged("\x01\x09VAR1\x01\x04OCVA", 12);
    {
        QFile f(File.Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    // After the failed load the in-memory results are what gets written; the old bytes must be
    // kept beside them unchanged.
    ASSERT_NE(File.Load().State, TResultsFileState::Loaded);
    Results.InsertResult(0, 5000, 3, 7, "Ann", "", "ann@example.org", "", false);
    Thresholds("[0]\r\nScore=10\r\n");
    EXPECT_EQ(SendResults(File, Shell, Targets), TSendOutcome::Sent);
    QFile kept(Dir.filePath("scores.dat.damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    TResults back;
    EXPECT_EQ(back.LoadResults(File.Path()).State, TResultsFileState::Loaded);
    EXPECT_EQ(back.Table(0)[0].Score, 5000);
}

TEST_F(Sending, AResultsFileThatCannotBeWrittenStopsTheSendWithTheWriteError) {
    Results.InsertResult(0, 5000, 3, 7, "Ann", "", "", "", false);
    Thresholds("[0]\r\nScore=10\r\n");
    // A folder named scores.dat makes writing the file fail: exactly one error box, no mail,
    // nothing marked Sent.
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("scores.dat")));
    EXPECT_EQ(SendResults(File, Shell, Targets), TSendOutcome::Failed);
    ASSERT_EQ(Shell.Boxes.size(), 1u);
    EXPECT_EQ(Shell.Boxes[0].Kind, TMsgKind::Error);
    EXPECT_EQ(Shell.Boxes[0].Text, "Ошибка записи файла scores.dat.");
    EXPECT_TRUE(Smtp.Messages().isEmpty());
    EXPECT_FALSE(AllClassicAndBigSent());
}

TEST_F(Sending, WithoutAnyAddressTheMailComesFromTheResultsSitesNoReplyBox) {
    Results.InsertResult(0, 5000, 3, 7, "Ann", "", "", "", false);
    Thresholds("[0]\r\nScore=10\r\n");
    // With no sender given and no address in the results, the site's host supplies a no-reply
    // address.
    Targets.SenderAddress.clear();
    EXPECT_EQ(SendResults(File, Shell, Targets), TSendOutcome::Sent);
    const auto mails = Mails(1);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].contains("From: <no-reply@[127.0.0.1]>")) << mails[0].left(400).data();
    EXPECT_FALSE(mails[0].contains("From: <>"));
}

TEST(NoReplyAddress, TheResultsSitesOwnDomain) {
    const struct {
        const char* Url;
        const char* Address;
    } cases[] = {
        {"http://www.brikolo.example/cubes/vovuvizev.edi", "no-reply@brikolo.example"},
        {"http://brikolo-game.example/vovuvizev.edi", "no-reply@brikolo-game.example"},
        {"https://results.brikolo.example:8080/x/vovuvizev.edi",
         "no-reply@results.brikolo.example"},
        {"http://127.0.0.1:4567/vovuvizev.edi", "no-reply@[127.0.0.1]"},
        {"http://[::1]:4567/vovuvizev.edi", "no-reply@[IPv6:::1]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoReplyAddress(QString::fromLatin1(c.Url)), QString::fromLatin1(c.Address))
            << c.Url;
}

}  // namespace
}  // namespace brikolo
