#pragma once
// The first text a program measures makes Qt read the system's font list:
// some of the dearest work of a start. Qt's font database is one for the
// whole process and may be filled from any thread, so a thread of its own
// fills it while the first windows are made. The font engines made from it
// are kept per thread: the window thread makes those it draws with itself,
// and a thread that measured text for it would make them for nothing.
#include <future>

namespace pv {

// Starts reading the system's font list into Qt's font database. The future
// ends when it is done.
std::future<void> ReadFontDatabase();

}  // namespace pv
