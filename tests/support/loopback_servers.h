// Real servers on 127.0.0.1 for tests that cross the network: a static HTTP
// server and an SMTP server that keeps every mail in a Maildir.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace brikolo::testing {

// The system's Python, which carries the SMTP server module.
inline QString SystemPython() {
    // The absolute system path is preferred; otherwise QProcess looks the name up on PATH.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// Listening on port 0 makes the system pick an unused port. The socket is closed again so the
// server process can bind that port.
inline quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Each round tries to connect for up to 100 ms, then pauses 100 ms, and counts 100 ms toward the
// limit. It returns true once the server accepts a connection.
inline bool WaitForPort(quint16 port, int ms = 15000) {
    for (int waited = 0; waited < ms; waited += 100) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (s.waitForConnected(100)) return true;
        QThread::msleep(100);
    }
    return false;
}

class TLoopbackServer {
  public:
    ~TLoopbackServer() { Stop(); }
    // Asks the process to end, and kills it if it is still running after 3 seconds. Does nothing
    // if it was never started or has already finished; the destructor calls this too.
    void Stop() {
        if (Process && Process->state() != QProcess::NotRunning) {
            Process->terminate();
            if (!Process->waitForFinished(3000)) {
                Process->kill();
                Process->waitForFinished(3000);
            }
        }
    }
    // Picks a port and puts it in place of each {port} in the arguments. Then runs them with the
    // system Python, merging output and errors into one channel. Succeeds only when the process
    // has started and the port accepts connections.
    bool Start(const QStringList& args) {
        Port = FreePort();
        Process = std::make_unique<QProcess>();
        QStringList a = args;
        for (QString& s : a) s.replace(QStringLiteral("{port}"), QString::number(Port));
        Process->setProcessChannelMode(QProcess::MergedChannels);
        Process->start(SystemPython(), a);
        return Process->waitForStarted(10000) && WaitForPort(Port);
    }
    quint16 Port = 0;
    std::unique_ptr<QProcess> Process;
};

// Serves the files of Root at http://127.0.0.1:Port/.
class THttpServer : public TLoopbackServer {
  public:
    QTemporaryDir Root;
    bool Start() {
        return TLoopbackServer::Start({QStringLiteral("-m"), QStringLiteral("http.server"),
                                       QStringLiteral("{port}"), QStringLiteral("--bind"),
                                       QStringLiteral("127.0.0.1"), QStringLiteral("--directory"),
                                       Root.path()});
    }
    QString Url(const QString& file) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(Port).arg(file);
    }
    // Writes the bytes to a file under Root, replacing any earlier content.
    void Put(const QString& name, const QByteArray& bytes) const {
        QFile f(Root.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

// Accepts every mail on 127.0.0.1:Port and keeps it in a Maildir.
class TSmtpServer : public TLoopbackServer {
  public:
    QTemporaryDir Box;
    bool Start() {
        // The Mailbox handler stores each received mail as a file under the mail directory in Box.
        return TLoopbackServer::Start(
            {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"),
             QStringLiteral("-l"), QStringLiteral("127.0.0.1:{port}"), QStringLiteral("-c"),
             QStringLiteral("aiosmtpd.handlers.Mailbox"), Box.filePath(QStringLiteral("mail"))});
    }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(Port); }
    // The raw messages received so far.
    QList<QByteArray> Messages() const {
        QList<QByteArray> out;
        QDir dir(Box.filePath(QStringLiteral("mail/new")));
        // QDir sorts by time newest first; reversing the order returns the messages oldest first.
        for (const QString& name : dir.entryList(QDir::Files, QDir::Time | QDir::Reversed)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) out << f.readAll();
        }
        return out;
    }
};

}  // namespace brikolo::testing
