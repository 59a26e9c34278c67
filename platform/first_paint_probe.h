#pragma once
// Start-up timing: when PV_QUIT_AFTER_FIRST_PAINT is set, a window's first
// paint prints "first paint" on standard output and ends the event loop.
// Header only, so that a bare Qt program measured beside the map program
// uses the same signal without linking anything more.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>

namespace platform {

inline constexpr char kQuitAfterFirstPaintVariable[] = "PV_QUIT_AFTER_FIRST_PAINT";
inline constexpr char kFirstPaintLine[] = "first paint";

class FirstPaintProbe : public QObject {
 public:
  // Watches `window` when the variable is set; does nothing otherwise.
  static void InstallWhenAsked(QObject& window) {
    if (qEnvironmentVariableIsSet(kQuitAfterFirstPaintVariable)) window.installEventFilter(new FirstPaintProbe(&window));
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // Quit once this paint has finished and reached the surface.
      QTimer::singleShot(0, qApp, [] {
        std::puts(kFirstPaintLine);
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  explicit FirstPaintProbe(QObject* parent) : QObject(parent) {}
  bool seen_ = false;
};

}  // namespace platform
