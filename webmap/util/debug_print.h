#pragma once
// The one routine through which the bindings' diagnostics go. They show in
// the program's debug window only while debug mode is on; otherwise they are
// dropped. DebugPrint may be called from any thread: the line reaches the
// window on the window thread.
//
// The window itself belongs to the program: it registers how to make one with
// SetDebugOutputMaker before debug mode can turn on. Without a maker, debug
// mode drops every line.
#include <QString>

#include <functional>

class QWidget;

namespace pv {

// What the debug lines go to: a window that takes lines and clears its memos.
class TDebugOutput {
 public:
  virtual ~TDebugOutput() = default;
  virtual void AddDebugLine(const QString& text) = 0;
  virtual void ClearMemos() = 0;
  // The window to show; it owns this output and deletes it with itself.
  virtual QWidget* OutputWindow() = 0;
};

// Makes the output when debug mode first turns on; showTranslation asks for
// the second, "Translation " memo.
using TDebugOutputMaker = std::function<TDebugOutput*(bool showTranslation)>;
void SetDebugOutputMaker(TDebugOutputMaker maker);

// On: debug mode, and the window is made (once) and shown at the screen's
// top-left corner with both memos cleared. Off: debug mode ends; the window
// stays as it is.
void SetDebugMode(bool on, bool showTranslation);
// Appends the text as a line of the debug memo when debug mode is on, the
// text is enabled and the window has been shown.
void DebugPrint(const QString& text, bool enabled = true);
// The window, or null when debug mode never made one.
QWidget* DebugWindow();
// Frees the window, before the application object goes.
void FreeDebugWindow();

}  // namespace pv
