#pragma once
// The one routine through which the bindings' diagnostics go. While debug
// mode is on they are handed, one line at a time and on the window thread, to
// the debug sink; otherwise, or without a sink, they are dropped. DebugPrint
// may be called from any thread.
//
// Whether and where the lines show is the program's business: it listens to
// debug mode being switched and sets the sink (its debug window) itself.
#include <QString>

#include <functional>

namespace pv {

// Takes each debug line, on the window thread.
using TDebugSink = std::function<void(const QString& line)>;
// Sets or (null) removes the sink. Window thread.
void SetDebugSink(TDebugSink sink);

// Told when debug mode is switched: on or off, and whether the second,
// "Translation " memo is asked for. Window thread.
using TDebugModeListener = std::function<void(bool on, bool showTranslation)>;
void SetDebugModeListener(TDebugModeListener listener);

// Switches debug mode and tells the listener.
void SetDebugMode(bool on, bool showTranslation);
// Hands the text as a line to the sink when debug mode is on and the text is
// enabled.
void DebugPrint(const QString& text, bool enabled = true);

}  // namespace pv
