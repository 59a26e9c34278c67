/*
 * Gates debug lines on an atomic mode flag and an atomic "sink set" flag. Lines from other threads
 * are queued to the application object, so the sink and the listener are only ever run on the
 * window thread.
 */
#include "webmap/util/debug_print.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <utility>

namespace pv {

namespace {

std::atomic<bool> debugMode{false};
// Whether a sink is set, for threads that must not read it.
std::atomic<bool> sinkSet{false};

// These live on the window thread only.
TDebugSink& Sink() {
  static TDebugSink sink;
  return sink;
}

TDebugModeListener& Listener() {
  static TDebugModeListener listener;
  return listener;
}

void HandLine(const QString& text) {
  // The mode is checked again here because it may have been switched off before a queued line
  // runs.
  if (debugMode && Sink()) Sink()(text);
}

}  // namespace

void SetDebugSink(TDebugSink sink) {
  Sink() = std::move(sink);
  // The flag mirrors whether the sink is set, so other threads can check it without touching the
  // function object.
  sinkSet = static_cast<bool>(Sink());
}

void SetDebugModeListener(TDebugModeListener listener) { Listener() = std::move(listener); }

void SetDebugMode(bool on, bool showTranslation) {
  debugMode = on;
  if (Listener()) Listener()(on, showTranslation);
}

void DebugPrint(const QString& text, bool enabled) {
  if (!enabled || !debugMode || !sinkSet) return;
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  // Without an application object the line is dropped.
  if (QThread::currentThread() == application->thread())
    HandLine(text);
  else
    QMetaObject::invokeMethod(application, [text] { HandLine(text); }, Qt::QueuedConnection);
}

}  // namespace pv
