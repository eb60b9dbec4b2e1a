#pragma once
// TERM, INT and HUP (a logout, Ctrl+C, a closed terminal) asked of a program
// that must not stop halfway: the signal is only noted, and the program
// stops at its next safe point as its Cancel button would.
namespace platform {

// Notes the three signals from now on; the first call alone installs.
void CatchStopSignals();
// True once one of them has arrived.
bool StopRequested();
// The first signal that arrived, 0 for none.
int StopSignalNumber();
// A descriptor that becomes readable when a signal arrives (for an event
// loop's notifier); -1 before CatchStopSignals. Reading it is the caller's
// business; StopRequested stays true.
int StopSignalDescriptor();
// Empties the descriptor, so that a notifier on it rests until the next
// signal.
void DrainStopSignalDescriptor();
// Blocks until a stop signal has arrived (at once when one has).
void WaitForStopSignal();

}  // namespace platform
