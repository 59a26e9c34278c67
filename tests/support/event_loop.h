#pragma once
// Lets the test's event loop run until something has happened.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QWidget>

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

// Processes events until the state the function describes (window places and
// sizes, say) has stayed the same over five looks in a row, each after the
// events then waiting were processed; false when it still changes after 10 s.
inline bool RunUntilSteady(const std::function<QString()>& state) {
  constexpr int kSteadyLooks = 5;
  QString last;
  int same = 0;
  return RunUntil([&] {
    const QString now = state();
    same = now == last ? same + 1 : 0;
    last = now;
    return same >= kSteadyLooks;
  });
}

// A widget's place and size on the screen, for RunUntilSteady.
inline QString PlaceText(const QWidget& widget) {
  const QRect frame = widget.frameGeometry();
  return QStringLiteral("%1,%2 %3x%4;").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

}  // namespace pv::test
