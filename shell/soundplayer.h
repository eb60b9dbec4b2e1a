// Plays the game's named WAV resources asynchronously while sound is on.
// Without an audio device nothing is heard and nothing waits.
#pragma once

#include <QHash>
#include <QObject>

#include "engine/interfaces.h"

class QSoundEffect;

namespace brikolo {

class TSoundPlayer : public QObject, public ISoundPlayer {
  public:
    explicit TSoundPlayer(const bool& enabled, QObject* parent = nullptr);
    void Play(std::string_view resourceName) override;
    int Played() const { return Played_; }

  private:
    const bool& Enabled_;
    QHash<QString, QSoundEffect*> Effects_;
    int Played_ = 0;
};

}  // namespace brikolo
