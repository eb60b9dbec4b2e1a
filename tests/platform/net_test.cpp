/*
 * Tests the network helpers against servers run on the loopback interface inside the test, plus
 * the one-file zip writer. A download must arrive byte for byte and fail for a missing file, an
 * oversized reply, a stopped server or a non-web address. Mail goes to a loopback SMTP server
 * whose stored messages are polled, then checked for headers, date form and body; header injection
 * and an unreachable server give distinct results. The date formatter is checked on fixed moments
 * in several offsets and under a foreign default locale, and the archive is read back with libzip.
 */
#include <gtest/gtest.h>

#include <zip.h>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include "platform/net.h"
#include "tests/support/loopback_servers.h"

namespace {

using brikolo::testing::THttpServer;
using brikolo::testing::TSmtpServer;

// Returns an empty array when the file cannot be opened, so a download that created nothing
// compares as empty.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Fetch, DownloadsAFileFromALoopbackServer) {
    THttpServer http;
    http.Put("vovuvizev.edi", "[0]\r\nScore=1500\r\n[1]\r\nScore=900\r\n");
    ASSERT_TRUE(http.Start());
    QTemporaryDir dir;
    const QString local = dir.filePath("vovuvizev.edi");
    ASSERT_TRUE(platform::FetchRemoteFile(http.Url("vovuvizev.edi"), local, "cubes"));
    EXPECT_EQ(ReadAll(local), QByteArray("[0]\r\nScore=1500\r\n[1]\r\nScore=900\r\n"));
    // A name the server does not hold makes the fetch fail.
    EXPECT_FALSE(platform::FetchRemoteFile(http.Url("missing.edi"), local, "cubes"));
    // Bounded: a reply larger than a settings file is refused.
    http.Put("big.edi", QByteArray(200 * 1024, 'x'));
    EXPECT_FALSE(platform::FetchRemoteFile(http.Url("big.edi"), local, "cubes"));
    http.Stop();
    EXPECT_FALSE(platform::FetchRemoteFile(http.Url("vovuvizev.edi"), local, "cubes", {1024, 3}));
}

TEST(Fetch, OnlyWebAddresses) {
    QTemporaryDir dir;
    QFile secret(dir.filePath("secret"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("do not copy");
    secret.close();
    EXPECT_FALSE(
        platform::FetchRemoteFile("file://" + secret.fileName(), dir.filePath("copy"), "cubes"));
    EXPECT_TRUE(ReadAll(dir.filePath("copy")).isEmpty());
}

TEST(Mail, ConversationWithALoopbackServer) {
    TSmtpServer smtp;
    ASSERT_TRUE(smtp.Start());
    const QString body = QString(300, 'A');
    EXPECT_EQ(platform::SendMail(smtp.Address(), "player@example.org", "results@example.org",
                                 "Brikolo", body),
              platform::TMailResult::Sent);
    QList<QByteArray> mails;
    // The server stores messages apart from the sending call, so the test polls up to 50 times at
    // 100 ms, about 5 seconds, until one arrives.
    for (int i = 0; i < 50 && mails.isEmpty(); ++i) {
        QThread::msleep(100);
        mails = smtp.Messages();
    }
    ASSERT_EQ(mails.size(), 1);
    const QByteArray& m = mails[0];
    EXPECT_TRUE(m.contains("From: <player@example.org>"));
    EXPECT_TRUE(m.contains("To: <results@example.org>"));
    EXPECT_TRUE(m.contains("Subject: Brikolo"));
    // The zone is a numeric offset, never an abbreviation.
    const QRegularExpression date(QStringLiteral("^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
                                                 "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)"
                                                 " \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r?$"),
                                  QRegularExpression::MultilineOption);
    EXPECT_TRUE(date.match(QString::fromLatin1(m)).hasMatch()) << m.left(300).data();
    // The body follows the first blank line; line breaks are stripped before comparing, so any
    // wrapping of the 300-character body is ignored while every character must still arrive.
    QByteArray text = m.mid(m.indexOf("\n\n") + 2);
    text.replace("\r", "").replace("\n", "");
    EXPECT_EQ(text, body.toUtf8());
    // A line break in a header would let the caller add to the conversation.
    EXPECT_EQ(platform::SendMail(smtp.Address(), "a@b\r\nRCPT TO:<x@y>", "r@e", "s", "b"),
              platform::TMailResult::OtherError);
    smtp.Stop();
    // With the server stopped, connecting fails, which must be reported as SocketError rather than
    // OtherError.
    EXPECT_EQ(platform::SendMail(smtp.Address(), "a@b.c", "r@e.f", "s", "b", 5),
              platform::TMailResult::SocketError);
}

// Fixed moments in UTC, in positive and negative offsets, in half- and three-quarter-hour offsets,
// and in a named zone; the offset is a sign and four digits, so -(5*3600+30*60) seconds becomes
// "-0530".
TEST(Mail, DateCarriesANumericZoneOffset) {
    const QDate day(2024, 3, 5);
    const QTime time(14, 7, 9);
    const struct {
        QDateTime When;
        const char* Header;
    } cases[] = {
        {QDateTime(day, time, Qt::UTC), "Tue, 05 Mar 2024 14:07:09 +0000"},
        {QDateTime(day, time, Qt::OffsetFromUTC, 3600), "Tue, 05 Mar 2024 14:07:09 +0100"},
        {QDateTime(day, time, Qt::OffsetFromUTC, -(5 * 3600 + 30 * 60)),
         "Tue, 05 Mar 2024 14:07:09 -0530"},
        {QDateTime(day, time, Qt::OffsetFromUTC, 12 * 3600 + 45 * 60),
         "Tue, 05 Mar 2024 14:07:09 +1245"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, -10 * 3600),
         "Sun, 31 Dec 2023 23:59:59 -1000"},
        // A named zone in summer: its offset, not "CEST".
        {QDateTime(QDate(2024, 7, 1), QTime(8, 0), QTimeZone("Europe/Berlin")),
         "Mon, 01 Jul 2024 08:00:00 +0200"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::MailDate(c.When), QByteArray(c.Header));
    // The player's locale does not turn the names into another language.
    const QLocale before;
    // The default locale is switched only for this check and then restored, so later tests are not
    // affected; day and month names must stay English.
    QLocale::setDefault(QLocale(QLocale::Russian));
    EXPECT_EQ(platform::MailDate(cases[0].When), QByteArray(cases[0].Header));
    QLocale::setDefault(before);
}

// 5000 bytes of varied values are archived, then opened with consistency checks; exactly one entry
// must exist under the given name.
TEST(Zip, OneFileArchiveReadsBack) {
    QTemporaryDir dir;
    const QString data = dir.filePath("scores.dat");
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i) bytes.append(static_cast<char>(i * 7));
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QString zipPath = dir.filePath("scores.zip");
    ASSERT_TRUE(platform::ZipSingleFile(zipPath, data, "scores.dat"));
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(zip_get_num_entries(z, 0), 1);
    EXPECT_STREQ(zip_get_name(z, 0, 0), "scores.dat");
    zip_file_t* entry = zip_fopen_index(z, 0, 0);
    ASSERT_NE(entry, nullptr);
    // The buffer is 10 bytes larger than the data, so an overlong entry would show in n; comparing
    // back.left(n) checks both length and content.
    QByteArray back(bytes.size() + 10, '\0');
    const auto n = zip_fread(entry, back.data(), static_cast<zip_uint64_t>(back.size()));
    zip_fclose(entry);
    zip_close(z);
    EXPECT_EQ(back.left(static_cast<qsizetype>(n)), bytes);
    // A missing source file makes ZipSingleFile fail.
    EXPECT_FALSE(
        platform::ZipSingleFile(dir.filePath("x.zip"), dir.filePath("missing.dat"), "scores.dat"));
}

}  // namespace
