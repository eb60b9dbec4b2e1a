// Plays the game's named WAV resources asynchronously while sound is on.
// The playing is done by the sound module, opened on a worker thread once
// the window has been painted; sounds asked for before it is open wait and
// play then, each once. Without an audio device, or without the module,
// nothing is heard and nothing waits.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "engine/interfaces.h"

class QThread;

namespace brikolo {

class ISoundOutput;

class TSoundPlayer : public QObject, public ISoundPlayer {
  public:
    enum class TModule { NotYet, Allowed, Opening, Open, Missing };

    explicit TSoundPlayer(const bool& enabled, QObject* parent = nullptr);
    ~TSoundPlayer() override;
    TSoundPlayer(const TSoundPlayer&) = delete;
    TSoundPlayer& operator=(const TSoundPlayer&) = delete;

    void Play(std::string_view resourceName) override;
    // Sounds asked for while sound was on.
    int Played() const { return Played_; }

    // From now on the module at `path` may be opened: at once when sound is
    // on or sounds wait, else with the first sound asked for.
    void AllowModule(const QString& path = ModulePath());
    TModule Module() const { return Module_; }
    // Sounds waiting for the module.
    int Waiting() const { return static_cast<int>(Waiting_.size()); }

    // The module beside the program.
    static QString ModulePath();

  private:
    void OpenModule();
    void Opened(QFunctionPointer entry);

    const bool& Enabled_;
    TModule Module_ = TModule::NotYet;
    QString Path_;
    QThread* Opener_ = nullptr;
    std::unique_ptr<ISoundOutput> Output_;
    QStringList Waiting_;
    int Played_ = 0;
};

}  // namespace brikolo
