/*
 * Gives tests a widget whose own mouse, paint and wheel handlers only count their calls, and
 * helpers that build those events and hand them to QApplication::sendEvent, which runs the
 * widget's installed event filters before its handlers. A test compares the counters to see
 * whether a filter swallowed an event or let it reach the widget. ClickAndDrag sends a press, a
 * move with the left button held and a release, in that order.
 */
#pragma once
// A host widget whose own handlers count their calls, and helpers that send it
// mouse events the way Qt delivers them (through any event filter).
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QWidget>

class CountingHost : public QWidget {
 public:
  using QWidget::QWidget;
  int presses = 0, doubleClicks = 0, moves = 0, releases = 0, paints = 0, wheels = 0;

  void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // A press names the pressed button both as the button and as the buttons held.
    QMouseEvent e(QEvent::MouseButtonPress, at, mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(this, &e);
  }
  void DoubleClick(QPoint at) {
    QMouseEvent e(QEvent::MouseButtonDblClick, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(this, &e);
  }
  void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent e(QEvent::MouseMove, at, mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(this, &e);
  }
  void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // After a release no buttons are held any more.
    QMouseEvent e(QEvent::MouseButtonRelease, at, mapToGlobal(at), button, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(this, &e);
  }
  void Paint() {
    QPaintEvent e(rect());
    QApplication::sendEvent(this, &e);
  }
  void ClickAndDrag() {
    Press({10, 10});
    Move({20, 20}, Qt::LeftButton);
    Release({20, 20});
  }

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
  void mouseMoveEvent(QMouseEvent*) override { ++moves; }
  void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
  void paintEvent(QPaintEvent*) override { ++paints; }
  void wheelEvent(QWheelEvent* e) override {
    ++wheels;
    // Accepted, so Qt does not pass the wheel event on to the parent widget.
    e->accept();
  }
};

// Sends a wheel notch at a global position to a widget.
inline bool SendWheel(QWidget* target, QPoint global) {
  const QPoint local = target->mapFromGlobal(global);
  // An angle delta of 120 is one notch of a standard wheel, turned away from the user.
  QWheelEvent e(local, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  return QApplication::sendEvent(target, &e);
}
