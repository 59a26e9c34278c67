#pragma once
// Start-up timing: when PV_QUIT_AFTER_FIRST_PAINT is set, a window's first
// paint prints the processor time the process has used so far (all its
// threads, user and system) and then "first paint" on standard output, and
// ends the event loop.
// Header only, so that a bare Qt program measured beside the map program
// uses the same signal without linking anything more.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace platform {

inline constexpr char kQuitAfterFirstPaintVariable[] = "PV_QUIT_AFTER_FIRST_PAINT";
inline constexpr char kFirstPaintLine[] = "first paint";
// Followed by the microseconds of processor time, on the line before kFirstPaintLine.
inline constexpr char kProcessorTimePrefix[] = "processor us ";

// User and system time of the whole process, in microseconds.
inline long long ProcessorMicroseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto microseconds = [](const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; };
  return microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
}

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
        std::printf("%s%lld\n", kProcessorTimePrefix, ProcessorMicroseconds());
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
