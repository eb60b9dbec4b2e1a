#include "platform/net.h"

#include <curl/curl.h>
#include <zip.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QUuid>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Download {
  QFile* file;
  qint64 written = 0;
  qint64 limit;
  bool overLimit = false;
};

size_t WriteBlock(char* data, size_t size, size_t count, void* user) {
  auto* d = static_cast<Download*>(user);
  const qint64 n = static_cast<qint64>(size * count);
  if (d->written + n > d->limit) {
    d->overLimit = true;
    return 0;  // ends the transfer with an error
  }
  if (d->file->write(data, n) != n) return 0;
  d->written += n;
  return size * count;
}

struct Upload {
  QByteArray data;
  qsizetype pos = 0;
};

size_t ReadBlock(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const qsizetype room = static_cast<qsizetype>(size * count);
  const qsizetype n = std::min(room, u->data.size() - u->pos);
  if (n <= 0) return 0;
  std::memcpy(buffer, u->data.constData() + u->pos, static_cast<size_t>(n));
  u->pos += n;
  return static_cast<size_t>(n);
}

// An address in angle brackets is the mailbox itself; refuse line breaks so
// nothing can be added to the conversation.
bool SafeHeaderValue(const QString& v) {
  return !v.contains(QLatin1Char('\r')) && !v.contains(QLatin1Char('\n'));
}

QByteArray EncodedSubject(const QString& subject) {
  bool ascii = true;
  for (QChar c : subject) ascii = ascii && c.unicode() < 128;
  if (ascii) return subject.toUtf8();
  return "=?UTF-8?B?" + subject.toUtf8().toBase64() + "?=";
}

}  // namespace

bool FetchRemoteFile(const QString& url, const QString& path, const QString& agent,
                     const FetchLimits& limits) {
  InitCurl();
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  Download d{&file, 0, limits.maxBytes};
  const QByteArray u = url.toUtf8(), a = agent.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, u.constData());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, a.constData());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBlock);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &d);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  file.close();
  return rc == CURLE_OK && !d.overLimit;
}

MailResult SendMail(const QString& server, const QString& from, const QString& to,
                    const QString& subject, const QString& body, int timeoutSeconds) {
  InitCurl();
  if (!SafeHeaderValue(from) || !SafeHeaderValue(to) || !SafeHeaderValue(subject) ||
      server.isEmpty())
    return MailResult::OtherError;
  QString hostPort = server.trimmed();
  if (!hostPort.contains(QLatin1Char(':'))) hostPort += QStringLiteral(":25");
  const QByteArray url = "smtp://" + hostPort.toUtf8();

  Upload message;
  const QString date = QLocale::c().toString(QDateTime::currentDateTime(),
                                             QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t"));
  message.data = "Date: " + date.toUtf8() + "\r\n" + "From: <" + from.toUtf8() + ">\r\n" +
                 "To: <" + to.toUtf8() + ">\r\n" + "Subject: " + EncodedSubject(subject) +
                 "\r\n" + "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) +
                 "@brikolo>\r\n" + "MIME-Version: 1.0\r\n" +
                 "Content-Type: text/plain; charset=us-ascii\r\n\r\n";
  // Long lines are folded: SMTP allows 998 characters a line.
  const QByteArray text = body.toUtf8();
  for (qsizetype i = 0; i < text.size(); i += 76) message.data += text.mid(i, 76) + "\r\n";

  CURL* curl = curl_easy_init();
  if (!curl) return MailResult::OtherError;
  const QByteArray f = "<" + from.toUtf8() + ">", t = "<" + to.toUtf8() + ">";
  curl_slist* rcpt = curl_slist_append(nullptr, t.constData());
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, f.constData());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadBlock);
  curl_easy_setopt(curl, CURLOPT_READDATA, &message);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  const CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  switch (rc) {
    case CURLE_OK:
      return MailResult::Sent;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return MailResult::SocketError;
    default:
      return MailResult::OtherError;
  }
}

bool ZipSingleFile(const QString& zipPath, const QString& filePath, const QString& nameInZip) {
  QFile::remove(zipPath);
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  zip_source_t* source = zip_source_file(archive, QFile::encodeName(filePath).constData(), 0, -1);
  if (!source) {
    zip_discard(archive);
    return false;
  }
  const QByteArray name = nameInZip.toLocal8Bit();
  const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
  if (index < 0) {
    zip_source_free(source);
    zip_discard(archive);
    return false;
  }
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return true;
}

}  // namespace platform
