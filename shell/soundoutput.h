// Between the game and its sound module. The module links the audio library
// and plays the game's named WAV resources; the game opens it only after its
// window is first painted, so no audio library is loaded before.
#pragma once

#include <QString>

namespace brikolo {

class ISoundOutput {
  public:
    virtual ~ISoundOutput() = default;
    // Asynchronous; `resourceName` is a resource of the game (":/NAME").
    virtual void Play(const QString& resourceName) = 0;
};

// The module's one entry point: a new output, owned by the caller.
using TCreateSoundOutput = ISoundOutput* (*)();
inline constexpr const char* SoundModuleEntry = "BrikoloCreateSoundOutput";

// The module's file, beside the program.
inline constexpr const char* SoundModuleFile = "brikolo-sound.so";

}  // namespace brikolo
