#pragma once
// Lets the test's event loop run until something has happened.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace pv::test {

// Processes events until the condition holds; false after a generous 10 s.
inline bool RunUntil(const std::function<bool()>& condition) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 10000) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return false;
}

}  // namespace pv::test
