#include "webmap/util/debug_print.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <utility>

namespace pv {

namespace {

std::atomic<bool> debugMode{false};
std::atomic<bool> windowShown{false};

// These live on the window thread only.
TDebugOutputMaker& Maker() {
  static TDebugOutputMaker maker;
  return maker;
}

struct TShownOutput {
  QPointer<QWidget> window;   // null once the window is gone
  TDebugOutput* output = nullptr;  // owned by the window
};

TShownOutput& Shown() {
  static TShownOutput shown;
  return shown;
}

TDebugOutput* LiveOutput() { return Shown().window ? Shown().output : nullptr; }

void AppendLine(const QString& text) {
  if (!debugMode || !windowShown) return;
  if (TDebugOutput* output = LiveOutput()) output->AddDebugLine(text);
}

}  // namespace

void SetDebugOutputMaker(TDebugOutputMaker maker) { Maker() = std::move(maker); }

void SetDebugMode(bool on, bool showTranslation) {
  debugMode = on;
  if (!on || LiveOutput() || !Maker()) return;
  TDebugOutput* output = Maker()(showTranslation);
  if (!output) return;
  Shown() = {output->OutputWindow(), output};
  QWidget* window = output->OutputWindow();
  window->move(0, 0);
  output->ClearMemos();
  window->show();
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

QWidget* DebugWindow() { return Shown().window.data(); }

void FreeDebugWindow() {
  windowShown = false;
  delete Shown().window.data();
  Shown() = {};
}

}  // namespace pv
