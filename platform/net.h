// The few network and archive services the game uses: fetching a small file
// over HTTP, sending one mail over SMTP, and packing one file into a zip.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace platform {

struct TFetchLimits {
    qint64 MaxBytes = 64 * 1024;  // a settings file, not a download
    int TimeoutSeconds = 20;
};

// Downloads `url` into the file `path` (replaced), with `agent` as the user
// agent and the system's proxy settings (the usual proxy environment
// variables). Blocks are appended until the end; false on any failure, a
// reply beyond the limits included. What was written stays, as the caller
// expects of a failed download.
bool FetchRemoteFile(const QString& url, const QString& path, const QString& agent,
                     const TFetchLimits& limits = {});

enum class TMailResult { Sent, SocketError, OtherError };

// One plain mail, no authentication. `server` is "host" or "host:port"
// (port 25 when absent).
TMailResult SendMail(const QString& server, const QString& from, const QString& to,
                     const QString& subject, const QString& body, int TimeoutSeconds = 30);

// The Date header's value for a moment, in its own zone: day, date, time and
// the zone as a numeric offset ("Tue, 05 Mar 2024 14:07:09 +0100"), which mail
// readers understand everywhere, unlike a zone's abbreviation.
QByteArray MailDate(const QDateTime& when);

// A new zip archive at `zipPath` holding the one file `filePath` under
// `nameInZip`, deflated at the fastest level.
bool ZipSingleFile(const QString& zipPath, const QString& filePath, const QString& nameInZip);

}  // namespace platform
