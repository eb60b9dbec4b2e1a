#include "singleinstance.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace brikolo {

TSingleInstance::TSingleInstance(const QString& name, QObject* parent)
    : QObject(parent), Name_(name) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Claim(const QString& caption) {
    {
        QLocalSocket probe;
        probe.connectToServer(Name_);
        if (probe.waitForConnected(500)) {
            probe.write(caption.toUtf8() + '\n');
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return false;
        }
    }
    Server_ = new QLocalServer(this);
    Server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!Server_->listen(Name_)) {
        // A server left behind by a crashed run: nobody answered above.
        QLocalServer::removeServer(Name_);
        Server_->listen(Name_);
    }
    connect(Server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = Server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->canReadLine()) return;
                const QString caption = QString::fromUtf8(s->readLine(4096)).trimmed();
                if (OnSecondStart) OnSecondStart(caption);
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

}  // namespace brikolo
