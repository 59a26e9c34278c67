#include "webmap/util/debug_print.h"

#include "webmap/util/debug_window.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <atomic>

namespace pv {

namespace {

std::atomic<bool> debugMode{false};
std::atomic<bool> windowShown{false};

// Lives on the window thread only.
QPointer<TDebugWindow>& Window() {
  static QPointer<TDebugWindow> window;
  return window;
}

void AppendLine(const QString& text) {
  if (debugMode && windowShown && Window()) Window()->AddDebugLine(text);
}

}  // namespace

void SetDebugMode(bool on, bool showTranslation) {
  debugMode = on;
  if (!on || Window()) return;
  Window() = new TDebugWindow(showTranslation);
  Window()->move(0, 0);
  Window()->ClearMemos();
  Window()->show();
  windowShown = true;
}

void DebugPrint(const QString& text, bool enabled) {
  if (!enabled || !debugMode || !windowShown) return;
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  if (QThread::currentThread() == application->thread())
    AppendLine(text);
  else
    QMetaObject::invokeMethod(application, [text] { AppendLine(text); }, Qt::QueuedConnection);
}

TDebugWindow* DebugWindow() { return Window(); }

void FreeDebugWindow() {
  windowShown = false;
  delete Window().data();
}

}  // namespace pv
