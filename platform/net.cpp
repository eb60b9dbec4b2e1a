/*
 * Wraps libcurl and libzip, loaded at run time through dlopen, behind three services: an HTTP
 * download capped in size and time, one unauthenticated SMTP mail, and a one-file zip. Curl() and
 * Zip() each bind their library's functions once into a static table and return null for the rest
 * of the run if any step failed, so every service checks for null first. A download streams
 * through WriteBlock into a Download record that enforces the byte cap, while a mail is built
 * whole in an Upload buffer that ReadBlock feeds to libcurl. Each call creates and releases its
 * own curl handle.
 */
#include "platform/net.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <zip.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QUuid>
#include <cstring>

namespace platform {

namespace {

// libcurl and libzip are opened the first time they are needed, not linked:
// results are sent rarely, and loading them (with the TLS, Kerberos and LDAP
// libraries libcurl draws in) at every start of the game cost it about a
// quarter of its start-up and several megabytes of memory.
template <typename F>
bool Bind(void* library, const char* name, F& function) {
    // dlsym yields a void pointer; casting it to the exact pointer type taken from the real
    // declaration keeps every call checked against curl.h and zip.h.
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// One pointer per libcurl function used here, each typed by decltype of its declaration, so the
// headers are needed to build but the library only to run.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Null when libcurl cannot be opened; initialised once.
const CurlApi* Curl() {
    // A function-local static set by a lambda is initialised once, even with concurrent first
    // callers; a failed dlopen, a missing symbol or a failed global init leaves it null with no
    // retry.
    static const CurlApi* api = []() -> const CurlApi* {
        static CurlApi a;
        // RTLD_NOW resolves all of the library's symbols at load, and RTLD_LOCAL keeps them out of
        // the global namespace. The handle is never closed, so the bound pointers stay valid for
        // the whole process.
        void* library = dlopen(BRIKOLO_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        if (!Bind(library, "curl_global_init", a.global_init) ||
            !Bind(library, "curl_easy_init", a.easy_init) ||
            !Bind(library, "curl_easy_setopt", a.easy_setopt) ||
            !Bind(library, "curl_easy_perform", a.easy_perform) ||
            !Bind(library, "curl_easy_cleanup", a.easy_cleanup) ||
            !Bind(library, "curl_slist_append", a.slist_append) ||
            !Bind(library, "curl_slist_free_all", a.slist_free_all))
            return nullptr;
        // curl_global_init must run before any easy handle is made; it runs here exactly once.
        if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &a;
    }();
    return api;
}

struct ZipApi {
    decltype(&zip_open) open = nullptr;
    decltype(&zip_source_file) source_file = nullptr;
    decltype(&zip_source_free) source_free = nullptr;
    decltype(&zip_file_add) file_add = nullptr;
    decltype(&zip_set_file_compression) set_file_compression = nullptr;
    decltype(&zip_close) close = nullptr;
    decltype(&zip_discard) discard = nullptr;
};

// Null when libzip cannot be opened.
const ZipApi* Zip() {
    static const ZipApi* api = []() -> const ZipApi* {
        static ZipApi a;
        void* library = dlopen(BRIKOLO_ZIP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        if (!Bind(library, "zip_open", a.open) ||
            !Bind(library, "zip_source_file", a.source_file) ||
            !Bind(library, "zip_source_free", a.source_free) ||
            !Bind(library, "zip_file_add", a.file_add) ||
            !Bind(library, "zip_set_file_compression", a.set_file_compression) ||
            !Bind(library, "zip_close", a.close) || !Bind(library, "zip_discard", a.discard))
            return nullptr;
        return &a;
    }();
    return api;
}

// Shared with WriteBlock through CURLOPT_WRITEDATA: the open target, the bytes written so far, the
// cap from TFetchLimits::MaxBytes, and whether the cap ended the transfer.
struct Download {
    QFile* file;
    qint64 written = 0;
    qint64 limit;
    bool overLimit = false;
};

size_t WriteBlock(char* data, size_t size, size_t count, void* user) {
    auto* d = static_cast<Download*>(user);
    const auto n = static_cast<qint64>(size) * static_cast<qint64>(count);
    // The cap counts whole blocks: with a 64 KiB cap, 60 KiB written and a 16 KiB block arriving,
    // 76 KiB exceeds it, so none of that block is written.
    if (d->written + n > d->limit) {
        d->overLimit = true;
        return 0;  // ends the transfer with an error
    }
    // A short write to the file also returns 0, which aborts the transfer the same way.
    if (d->file->write(data, n) != n) return 0;
    d->written += n;
    return size * count;
}

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// Copies at most size times count bytes from pos onward; returning 0 at the end tells libcurl the
// message is complete. A 200-byte message read with 64 bytes of room goes out as 64, 64, 64, 8,
// then 0.
size_t ReadBlock(char* buffer, size_t size, size_t count, void* user) {
    auto* u = static_cast<Upload*>(user);
    const auto room = static_cast<qsizetype>(size) * static_cast<qsizetype>(count);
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

// A subject with any character at or above 128 becomes one encoded word holding the base64 of its
// UTF-8 bytes, since header bytes must be ASCII; an all-ASCII subject, the empty one included, is
// sent as it is.
QByteArray EncodedSubject(const QString& subject) {
    bool ascii = true;
    for (QChar c : subject) ascii = ascii && c.unicode() < 128;
    if (ascii) return subject.toUtf8();
    return "=?UTF-8?B?" + subject.toUtf8().toBase64() + "?=";
}

}  // namespace

bool FetchRemoteFile(const QString& url, const QString& path, const QString& agent,
                     const TFetchLimits& limits) {
    const CurlApi* api = Curl();
    QFile file(path);
    // Opening truncates the target first; on any later failure whatever was written so far stays
    // in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (api == nullptr) return false;
    CURL* curl = api->easy_init();
    if (!curl) return false;
    Download d{&file, 0, limits.MaxBytes};
    const QByteArray u = url.toUtf8(), a = agent.toUtf8();
    api->easy_setopt(curl, CURLOPT_URL, u.constData());
    api->easy_setopt(curl, CURLOPT_USERAGENT, a.constData());
    // Redirects are followed at most five times and, like the first request, only over http or
    // https, so no redirect can move the fetch to another scheme.
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api->easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // An HTTP status of 400 or more counts as a failure instead of saving the error page as the
    // file.
    api->easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    api->easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.TimeoutSeconds));
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.TimeoutSeconds));
    // Keeps libcurl from using signals for its timeouts, which would otherwise reach the game's
    // own process.
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBlock);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &d);
    const CURLcode rc = api->easy_perform(curl);
    api->easy_cleanup(curl);
    file.close();
    return rc == CURLE_OK && !d.overLimit;
}

QByteArray MailDate(const QDateTime& when) {
    // offsetFromUtc is in seconds, so this gives minutes; the magnitude splits into hours and
    // minutes. At UTC−03:30 the offset is −210, size 210, zone "-0330".
    const int offset = when.offsetFromUtc() / 60;
    const int size = offset < 0 ? -offset : offset;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(size / 60, 2, 10, QLatin1Char('0'))
                             .arg(size % 60, 2, 10, QLatin1Char('0'));
    // English day and month names whatever the player's locale.
    return (QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone)
        .toLatin1();
}

TMailResult SendMail(const QString& server, const QString& from, const QString& to,
                     const QString& subject, const QString& body, int timeoutSeconds) {
    const CurlApi* api = Curl();
    // A missing libcurl and refused header values both give OtherError, so SocketError is kept for
    // network failures.
    if (api == nullptr) return TMailResult::OtherError;
    if (!SafeHeaderValue(from) || !SafeHeaderValue(to) || !SafeHeaderValue(subject) ||
        server.isEmpty())
        return TMailResult::OtherError;
    QString hostPort = server.trimmed();
    // A server with no colon gets port 25: "relay" becomes "relay:25".
    if (!hostPort.contains(QLatin1Char(':'))) hostPort += QStringLiteral(":25");
    const QByteArray url = "smtp://" + hostPort.toUtf8();

    Upload message;
    // The header block ends with an empty line, the doubled CRLF, which separates it from the
    // body; addresses are bracketed here just as in MAIL FROM and RCPT TO.
    message.data = "Date: " + MailDate(QDateTime::currentDateTime()) + "\r\n" + "From: <" +
                   from.toUtf8() + ">\r\n" + "To: <" + to.toUtf8() + ">\r\n" +
                   "Subject: " + EncodedSubject(subject) + "\r\n" + "Message-ID: <" +
                   QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@brikolo>\r\n" +
                   "MIME-Version: 1.0\r\n" + "Content-Type: text/plain; charset=us-ascii\r\n\r\n";
    // Long lines are folded: SMTP allows 998 characters a line.
    const QByteArray text = body.toUtf8();
    // The body is cut every 76 bytes across the whole text, its own newlines included, and each
    // piece ends in CRLF: 200 bytes give pieces of 76, 76 and 48. An empty body adds nothing.
    for (qsizetype i = 0; i < text.size(); i += 76) message.data += text.mid(i, 76) + "\r\n";

    CURL* curl = api->easy_init();
    if (!curl) return TMailResult::OtherError;
    const QByteArray f = "<" + from.toUtf8() + ">", t = "<" + to.toUtf8() + ">";
    // A recipient list of one; it must outlive easy_perform and is freed right after it.
    curl_slist* rcpt = api->slist_append(nullptr, t.constData());
    api->easy_setopt(curl, CURLOPT_URL, url.constData());
    api->easy_setopt(curl, CURLOPT_MAIL_FROM, f.constData());
    api->easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    api->easy_setopt(curl, CURLOPT_READFUNCTION, ReadBlock);
    api->easy_setopt(curl, CURLOPT_READDATA, &message);
    // With an smtp URL, upload mode makes libcurl send what ReadBlock supplies as the message.
    api->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    api->easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds));
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = api->easy_perform(curl);
    api->slist_free_all(rcpt);
    api->easy_cleanup(curl);
    // Failures of reaching or talking to the server map to SocketError; every other code maps to
    // OtherError.
    switch (rc) {
        case CURLE_OK:
            return TMailResult::Sent;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return TMailResult::SocketError;
        default:
            return TMailResult::OtherError;
    }
}

// Any old file at zipPath is removed first, even when libzip then turns out to be missing.
bool ZipSingleFile(const QString& zipPath, const QString& filePath, const QString& nameInZip) {
    const ZipApi* api = Zip();
    QFile::remove(zipPath);
    if (api == nullptr) return false;
    int error = 0;
    zip_t* archive =
        api->open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    // Offset 0 and length −1 take the whole file; libzip reads it only when the archive is closed.
    zip_source_t* source =
        api->source_file(archive, QFile::encodeName(filePath).constData(), 0, -1);
    if (!source) {
        api->discard(archive);
        return false;
    }
    const QByteArray name = nameInZip.toLocal8Bit();
    const zip_int64_t index =
        api->file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
    // A source the archive did not accept still belongs to the caller, so it is freed here; an
    // accepted one is freed by the archive.
    if (index < 0) {
        api->source_free(source);
        api->discard(archive);
        return false;
    }
    // Level 1 is deflate's fastest.
    api->set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    // The source file is read and the archive written only now, so failures of either show up at
    // close.
    if (api->close(archive) != 0) {
        api->discard(archive);
        return false;
    }
    return true;
}

}  // namespace platform
