// A small client of the desktop's sound server: the PulseAudio native
// protocol over the server's local socket, which PipeWire's pulse server
// speaks as well. The game's sounds are handed to the server once as
// samples it keeps; each sound then costs one short message, and the server
// mixes it into its output at once, with no stream of ours running between
// sounds.
//
// Everything is done on a thread of the client's own, so the game's thread
// never waits for the server: a sound asked for is handed over as soon as
// that thread wakes, and is dropped (never kept for later) while no server
// answers. A server that goes away is looked for again with a growing pause;
// once it answers, every sample is sent anew and the next sound plays.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/wavefile.h"

namespace platform {

struct TSoundSample {
    // The server keeps the sample under this name (letters, digits, '.',
    // '_', '-'); a later upload of the same name replaces it.
    std::string Name;
    TSampleFormat Format = TSampleFormat::S16LE;
    std::uint8_t Channels = 1;
    std::uint32_t Rate = 44100;
    // Whole frames; the bytes must outlive the client. Bytes that lie in a
    // mapped file (the program's own resources) are read from the file when
    // sent, so they never become part of the process's memory.
    std::span<const std::uint8_t> Pcm;
};

struct TSoundServerOptions {
    // Where a server may listen ("unix:/path" or "/path"), tried in turn;
    // empty: where the desktop's own is found (DefaultServerAddresses).
    std::vector<std::string> Addresses;
    // What the desktop's sound settings show for us.
    std::string ClientName = "Brikolo";
    std::string IconName;
    // The pause before looking for a lost server again, doubled after each
    // failure up to the longest.
    std::chrono::milliseconds FirstRetry{100};
    std::chrono::milliseconds LongestRetry{3000};
    // A server that answers nothing for this long is taken as gone.
    std::chrono::milliseconds AnswerTime{3000};
    // One line whenever the sound goes or comes back (not at every retry).
    // Called on the client's thread.
    std::function<void(const std::string&)> Log;
};

struct TSoundServerStatus {
    bool Ready = false;     // connected, and every sample offered to the server
    int Attempts = 0;       // times a server was looked for
    int Connections = 0;    // connections that became ready so far
    int Samples = 0;        // samples the server holds from this connection
    long Played = 0;        // sounds handed to the server
    long Dropped = 0;       // sounds asked for while not ready
    long Stopped = 0;       // sounds cut short by StopAll
    long ServerErrors = 0;  // requests the server refused
    int Sounding = 0;       // sounds of ours playing, as far as we know
};

class TSoundServer {
  public:
    TSoundServer(std::vector<TSoundSample> samples, TSoundServerOptions options);
    ~TSoundServer();
    TSoundServer(const TSoundServer&) = delete;
    TSoundServer& operator=(const TSoundServer&) = delete;

    // Plays sample number `sample` once; returns at once, from any thread.
    void Play(std::size_t sample);
    // Every sound of ours still playing stops.
    void StopAll();
    TSoundServerStatus Status() const;

    // Where the desktop's server listens: the addresses of $PULSE_SERVER
    // (local ones only) when it is set, else the user's runtime folder's
    // socket and then the system-wide one.
    static std::vector<std::string> DefaultServerAddresses();

  private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl_;
};

}  // namespace platform
