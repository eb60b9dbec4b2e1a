#pragma once
// One running program per name, without any network library: the first
// start holds a lock file and listens on a Unix-domain socket beside it, in
// a folder only the user can enter; a later start finds the lock taken,
// hands the first one line of text through the socket and is told to end.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace platform {

class TSingleInstance : public QObject {
  public:
    // `name` is the program's (with whatever sets one run apart from
    // another); characters unfit for a file name are replaced.
    explicit TSingleInstance(const QString& name, QObject* parent = nullptr);
    ~TSingleInstance() override;
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when this is the first instance; from then on OnMessage hears the
    // later ones. False when another instance holds the name: it has been
    // handed `message` (one line, at most MaxMessage bytes) where it could
    // be reached within about a second. Where no lock can be made at all
    // the program runs as if it were alone.
    bool Claim(const QByteArray& message);

    // Called on the first instance's thread with each later start's line.
    std::function<void(const QByteArray&)> OnMessage;

    static constexpr int MaxMessage = 4096;

    // The folder of the lock and the socket: $XDG_RUNTIME_DIR when it is the
    // user's own, else a folder of the user's under the temporary folder.
    // Empty when neither can be had safely.
    static QString Folder();

  private:
    void AcceptAll();

    QString Base_;
    int LockFd_ = -1;
    int ListenFd_ = -1;
};

}  // namespace platform
