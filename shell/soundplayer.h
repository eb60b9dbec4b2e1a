// Plays the game's named WAV resources asynchronously while sound is on.
// The playing is done by the sound module, opened on a worker thread once
// the window has been painted; sounds asked for before it is open wait and
// play then, each once. Without a sound server, or without the module,
// nothing is heard and nothing waits.
//
// What is heard follows the setting `Sound` at once: switched off, what
// plays stops. The boss key silences the game the same way for as long as
// it hides it, without touching the setting.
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
    // Sounds asked for while they could be heard.
    int Played() const { return Played_; }

    // Silence for the while (the boss key), whatever the setting says.
    void SetMuted(bool muted);
    bool Muted() const { return Muted_; }
    // Whether a sound asked for now would be heard.
    bool Audible() const { return Enabled_ && !Muted_; }
    // The setting may have changed: switched off, what plays stops.
    void FollowSetting();

    // From now on the module at `path` may be opened: at once when sound is
    // on or sounds wait, else with the first sound asked for.
    void AllowModule(const QString& path = ModulePath());
    TModule Module() const { return Module_; }
    // Sounds waiting for the module.
    int Waiting() const { return static_cast<int>(Waiting_.size()); }
    // The module's output once it is open.
    const ISoundOutput* Output() const { return Output_.get(); }

    // Where the module is looked for: beside the program (the build tree, a
    // setup installation), then in the library folder of the prefix the
    // program is installed under.
    static QStringList ModuleCandidates(const QString& programDir);
    // The first candidate that exists; the one beside the program when none.
    static QString FindModule(const QString& programDir);
    // The module of this program.
    static QString ModulePath();

  private:
    void OpenModule();
    void Opened(QFunctionPointer entry);
    void Silence();

    const bool& Enabled_;
    bool Muted_ = false;
    TModule Module_ = TModule::NotYet;
    QString Path_;
    QThread* Opener_ = nullptr;
    std::unique_ptr<ISoundOutput> Output_;
    QStringList Waiting_;
    int Played_ = 0;
};

}  // namespace brikolo
