#pragma once
// The program's request to end (the application's "terminate"): start-up
// stops at its next check, and the message loop does not start or ends.

namespace pv {

void RequestTermination();
bool TerminationRequested();
// For a process that starts a main window again (tests).
void ClearTerminationRequest();

// Holds SIGTERM, SIGINT and SIGHUP back from the first moment of the run: one
// that arrives before the program can end in order waits until it can, rather
// than killing the program on the spot.
void HoldTerminationSignals();

// SIGTERM, SIGINT and SIGHUP end the program in order: the windows close as
// if the user closed them, and a start-up in progress stops at its next check.
// Signals held back until now are taken from here on.
void EndProgramOnTerminationSignals();

}  // namespace pv
