/*
 * Lets only one instance of the program run under a given name by combining an exclusive flock on
 * a lock file with a Unix-domain socket beside it, both in a folder only the user can enter. Claim
 * either takes the lock and starts listening, or finds the lock held and passes one line to the
 * holder through the socket. AcceptAll checks that each connecting peer has our user id, then
 * gives the connection to a TConnection, which reads one line and hands it to OnMessage. The
 * destructor removes the socket before it closes the lock, so the socket is deleted while this
 * instance still holds the name.
 */
#include "platform/singleinstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "platform/folders.h"

namespace platform {

namespace {

// A folder of ours alone: not a link, owned by us, closed to everyone else.
bool PrivateFolder(const QByteArray& path) {
    // lstat rather than stat, so a symbolic link is judged as itself and is refused, because it is
    // not a directory.
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool SocketAddress(const QByteArray& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused, so the zeroed tail left by the reset above always
    // ends the path with a zero byte.
    if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// One later start talking to the first: its line is read as it comes, and
// the connection goes after the line, after too many bytes, or after two
// seconds of silence.
class TConnection : public QObject {
  public:
    TConnection(int fd, const std::function<void(const QByteArray&)>& deliver, QObject* parent)
        : QObject(parent), Fd_(fd), Deliver_(deliver), Notifier_(fd, QSocketNotifier::Read) {
        // The descriptor was accepted non-blocking, so each activation reads whatever has arrived
        // without waiting for the rest.
        connect(&Notifier_, &QSocketNotifier::activated, this, [this] { ReadSome(); });
        // Ends a connection that has not sent a full line within two seconds, so a silent client
        // cannot hold a descriptor forever.
        QTimer::singleShot(2000, this, [this] { Finish(); });
    }
    ~TConnection() override { close(Fd_); }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

  private:
    void ReadSome() {
        char chunk[1024];
        for (;;) {
            const ssize_t n = read(Fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            // Nothing more to read for now: the notifier calls again when more bytes arrive.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n <= 0) break;  // the end, or a failure: no whole line came
            Line_.append(chunk, n);
            // Anything after the first newline is dropped. For example, "a\nb" delivers "a".
            const qsizetype end = Line_.indexOf('\n');
            if (end >= 0) {
                Line_.truncate(end);
                // The handler may end this object's owner: it runs last.
                const auto deliver = Deliver_;
                const QByteArray line = Line_;
                Finish();
                if (deliver) deliver(line);
                return;
            }
            // MaxMessage bytes with no newline among them means the sender never ends its line, so
            // the connection is closed.
            if (Line_.size() > TSingleInstance::MaxMessage) break;
        }
        Finish();
    }
    void Finish() {
        Notifier_.setEnabled(false);
        // The object is deleted once control returns to the event loop, so deliver can still run
        // safely right after this call. The destructor then closes the descriptor.
        deleteLater();
    }

    int Fd_;
    std::function<void(const QByteArray&)> Deliver_;
    QSocketNotifier Notifier_;
    QByteArray Line_;
};

// Hands `line` to the first instance. Its lock may be taken a moment before
// it listens, so a refused connection is tried again for about a second.
void HandOver(const QByteArray& socketPath, const QByteArray& line) {
    sockaddr_un address;
    if (!SocketAddress(socketPath, address)) return;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        const timeval limit{1, 0};
        // Limits a blocked send to one second, so a first instance that has stopped reading cannot
        // hang this start.
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            qsizetype sent = 0;
            while (sent < line.size()) {
                const ssize_t n = send(fd, line.constData() + sent,
                                       static_cast<std::size_t>(line.size() - sent), MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                sent += n;
            }
            close(fd);
            return;
        }
        close(fd);
        // Keeps retrying every 20 ms for about a second. The caller's thread sleeps during that
        // time.
        if (waited.elapsed() > 1000) return;
        QThread::msleep(20);
    }
}

}  // namespace

QString TSingleInstance::Folder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it is a private folder of this user. Otherwise a folder
    // named after the user id under the temporary folder is used.
    if (!runtime.isEmpty() && PrivateFolder(runtime)) return QFile::decodeName(runtime);
    const QByteArray own =
        QFile::encodeName(TempFolder() + QStringLiteral("/brikolo-%1").arg(geteuid()));
    // mkdir fails harmlessly when the folder already exists. PrivateFolder then decides whether an
    // existing folder can be used, so one made by someone else, or opened up to others, gives an
    // empty result.
    mkdir(own.constData(), 0700);
    return PrivateFolder(own) ? QFile::decodeName(own) : QString();
}

TSingleInstance::TSingleInstance(const QString& name, QObject* parent) : QObject(parent) {
    const QString folder = Folder();
    if (folder.isEmpty()) return;
    QString safe;
    // Every character other than letters, digits, '-', '_' and '.' becomes '_'. For example, "a/b
    // c" becomes "a_b_c", so the name cannot reach outside the folder.
    for (const QChar c : name)
        safe += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
                        c == QLatin1Char('.')
                    ? c
                    : QLatin1Char('_');
    Base_ = folder + QLatin1Char('/') + safe;
}

TSingleInstance::~TSingleInstance() {
    if (ListenFd_ >= 0) {
        close(ListenFd_);
        // Still under the lock, so no newer first instance's socket goes.
        unlink(QFile::encodeName(Base_ + QStringLiteral(".socket")).constData());
    }
    if (LockFd_ >= 0) close(LockFd_);
}

bool TSingleInstance::Claim(const QByteArray& message) {
    // A second call after winning, or having no usable folder, counts as being the first instance.
    if (LockFd_ >= 0 || Base_.isEmpty()) return true;
    const QByteArray lockPath = QFile::encodeName(Base_ + QStringLiteral(".lock"));
    const QByteArray socketPath = QFile::encodeName(Base_ + QStringLiteral(".socket"));
    sockaddr_un address;
    if (!SocketAddress(socketPath, address)) return true;
    // O_NOFOLLOW makes a link planted at the lock's path fail the open instead of being followed.
    const int fd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    int locked;
    do {
        // Non-blocking lock: EWOULDBLOCK means another process holds the name. Any other failure
        // lets this instance run alone.
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        if (!held) return true;
        // The message is cut to MaxMessage bytes before newlines become spaces, so the receiver
        // sees exactly one line. For example, "x\ny" is sent as "x y\n".
        QByteArray line = message.left(MaxMessage);
        line.replace('\n', ' ');
        HandOver(socketPath, line + '\n');
        return false;
    }
    LockFd_ = fd;
    // A socket left by an instance that was killed answers nobody.
    unlink(socketPath.constData());
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return true;
    // If binding or listening fails, this instance keeps the lock, but later starts cannot reach
    // it.
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(s, 16) != 0) {
        close(s);
        return true;
    }
    ListenFd_ = s;
    auto* notifier = new QSocketNotifier(s, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { AcceptAll(); });
    return true;
}

void TSingleInstance::AcceptAll() {
    for (;;) {
        // Accepts until the queue is empty, because the listening socket is non-blocking and one
        // notification may cover several connections.
        const int fd = accept4(ListenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // Any other error, including EAGAIN for an empty queue, ends this round until the next
            // notification.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        // Only the user's own programs may speak to the game.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
            close(fd);
            continue;
        }
        // The connection is parented to this object, so it is destroyed with the instance if it
        // has not finished yet.
        new TConnection(
            fd,
            [this](const QByteArray& line) {
                if (OnMessage) OnMessage(line);
            },
            this);
    }
}

}  // namespace platform
