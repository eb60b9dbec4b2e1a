/*
 * Adapts the platform lock to Qt strings: the lock is a child object deleted with this one, and
 * captions go out as UTF-8 and arrive trimmed at OnSecondStart.
 */
#include "singleinstance.h"

#include "platform/singleinstance.h"

namespace brikolo {

TSingleInstance::TSingleInstance(const QString& name, QObject* parent)
    : QObject(parent), Lock_(new platform::TSingleInstance(name, this)) {
    Lock_->OnMessage = [this](const QByteArray& line) {
        // A line that arrives while no handler is set is dropped.
        if (OnSecondStart) OnSecondStart(QString::fromUtf8(line).trimmed());
    };
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Claim(const QString& caption) {
    return Lock_->Claim(caption.toUtf8());
}

}  // namespace brikolo
