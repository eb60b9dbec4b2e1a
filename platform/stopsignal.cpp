#include "platform/stopsignal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace platform {
namespace {

std::atomic<int> Arrived{0};
// Written by the handler, read by an event loop.
int Pipe[2] = {-1, -1};

extern "C" void NoteStopSignal(int number) {
    const int saved = errno;
    int none = 0;
    Arrived.compare_exchange_strong(none, number);
    if (Pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t put = ::write(Pipe[1], &byte, 1);
    }
    errno = saved;
}

}  // namespace

void CatchStopSignals() {
    if (Pipe[0] >= 0) return;
    if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) Pipe[0] = Pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Calls in progress go on, so no read or write anywhere fails with EINTR
    // because of a signal that only asks for a stop.
    action.sa_flags = SA_RESTART;
    sigset_t wanted;
    sigemptyset(&wanted);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(number, &action, nullptr);
        sigaddset(&wanted, number);
    }
    // A parent that blocked them would leave them pending for ever.
    ::pthread_sigmask(SIG_UNBLOCK, &wanted, nullptr);
}

bool StopRequested() {
    return Arrived.load() != 0;
}

int StopSignalNumber() {
    return Arrived.load();
}

int StopSignalDescriptor() {
    return Pipe[0];
}

void DrainStopSignalDescriptor() {
    if (Pipe[0] < 0) return;
    char drained[64];
    while (::read(Pipe[0], drained, sizeof drained) > 0) {
    }
}

void WaitForStopSignal() {
    while (!StopRequested()) {
        if (Pipe[0] < 0) {
            ::pause();
            continue;
        }
        pollfd wait{Pipe[0], POLLIN, 0};
        ::poll(&wait, 1, -1);
        DrainStopSignalDescriptor();
    }
}

}  // namespace platform
