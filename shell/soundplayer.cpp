#include "soundplayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace brikolo {

TSoundPlayer::TSoundPlayer(const bool& enabled, QObject* parent)
    : QObject(parent), Enabled_(enabled) {}

void TSoundPlayer::Play(std::string_view resourceName) {
    if (!Enabled_) return;
    const QString name =
        QString::fromUtf8(resourceName.data(), static_cast<qsizetype>(resourceName.size()));
    QSoundEffect*& effect = Effects_[name];
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc:/") + name));
    }
    ++Played_;
    effect->play();
}

}  // namespace brikolo
