#pragma once
// The one routine through which the bindings' diagnostics go. They show in
// the debug window only while debug mode is on; otherwise they are dropped.
// DebugPrint may be called from any thread: the line reaches the window on
// the window thread.
#include <QString>

namespace pv {

class TDebugWindow;

// On: debug mode, and the window is made (once) and shown at the screen's
// top-left corner with both memos cleared. Off: debug mode ends; the window
// stays as it is.
void SetDebugMode(bool on, bool showTranslation);
// Appends the text as a line of the debug memo when debug mode is on, the
// text is enabled and the window has been shown.
void DebugPrint(const QString& text, bool enabled = true);
// The window, or null when debug mode never made one.
TDebugWindow* DebugWindow();
// Frees the window, before the application object goes.
void FreeDebugWindow();

}  // namespace pv
