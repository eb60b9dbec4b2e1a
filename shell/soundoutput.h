// Between the game and its sound module. The module speaks to the desktop's
// sound server and plays the game's named WAV resources; the game opens it
// only after its window is first painted, so nothing of it is loaded before.
#pragma once

#include <QString>

namespace brikolo {

// What the module has done so far, for the curious (tests, benchmarks).
struct TSoundOutputStatus {
    bool Ready = false;   // a server answers and holds our sounds
    int Sounds = 0;       // sounds read from the game's resources
    int Connections = 0;  // times a server was reached (again)
    long Played = 0;      // sounds handed to the server
    long Dropped = 0;     // sounds asked for while no server answered
    long Stopped = 0;     // sounds cut short
};

class ISoundOutput {
  public:
    virtual ~ISoundOutput() = default;
    // Asynchronous; `resourceName` is a resource of the game (":/NAME").
    // Never waits for the sound server.
    virtual void Play(const QString& resourceName) = 0;
    // Every sound still playing stops at once.
    virtual void StopAll() = 0;
    virtual TSoundOutputStatus Status() const = 0;
};

// The module's one entry point: a new output, owned by the caller.
using TCreateSoundOutput = ISoundOutput* (*)();
inline constexpr const char* SoundModuleEntry = "BrikoloCreateSoundOutput";

// The module's file: beside the program, or in the prefix's library folder.
inline constexpr const char* SoundModuleFile = "brikolo-sound.so";

}  // namespace brikolo
