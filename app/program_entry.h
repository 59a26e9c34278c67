#pragma once

namespace pv {

// The program: a later start hands its command line to the first instance
// and ends; the first shows the splash and the main window and runs until
// the main window closes. Returns the process's exit code.
int RunProgram(int argc, char** argv);

}  // namespace pv
