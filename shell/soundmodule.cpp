// The sound module: a shared library of its own, so that Qt Multimedia and
// the audio server's client libraries load only when the game opens it.
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

#include "soundoutput.h"

namespace {

class TSoundOutput : public brikolo::ISoundOutput {
  public:
    ~TSoundOutput() override { qDeleteAll(Effects_); }

    void Play(const QString& resourceName) override {
        QSoundEffect*& effect = Effects_[resourceName];
        if (!effect) {
            effect = new QSoundEffect;
            effect->setSource(QUrl(QStringLiteral("qrc:/") + resourceName));
        }
        // A sound still loading plays as soon as it is loaded.
        effect->play();
    }

  private:
    QHash<QString, QSoundEffect*> Effects_;
};

}  // namespace

extern "C" Q_DECL_EXPORT brikolo::ISoundOutput* BrikoloCreateSoundOutput() {
    return new TSoundOutput;
}
