// A sound module that plays nothing and writes down what it was asked to
// play ("STOP" for a stop), for checking when and how often the game hands
// sounds over.
#include <QStringList>

#include "shell/soundoutput.h"

namespace {

QStringList& Log() {
    static QStringList log;
    return log;
}

class TRecordingOutput : public brikolo::ISoundOutput {
  public:
    void Play(const QString& resourceName) override { Log().append(resourceName); }
    void StopAll() override { Log().append(QStringLiteral("STOP")); }
    brikolo::TSoundOutputStatus Status() const override {
        brikolo::TSoundOutputStatus status;
        status.Ready = true;
        return status;
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT brikolo::ISoundOutput* BrikoloCreateSoundOutput() {
    return new TRecordingOutput;
}

extern "C" Q_DECL_EXPORT QStringList* FakeSoundLog() {
    return &Log();
}
