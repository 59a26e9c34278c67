#pragma once
// Mouse events sent to a host widget as a user would make them, and the
// view options changed between them.
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

namespace polvex::testing {

inline void Send(QWidget& host, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent e(type, at, host.mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(&host, &e);
}

// Press at `from`, moves to each point of `path` holding the button, release at the last.
inline void Drag(QWidget& host, QPoint from, std::vector<QPoint> path, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Send(host, QEvent::MouseButtonPress, from, button, button, modifiers);
  for (const QPoint& p : path) Send(host, QEvent::MouseMove, p, Qt::NoButton, button, modifiers);
  Send(host, QEvent::MouseButtonRelease, path.empty() ? from : path.back(), button, Qt::NoButton, modifiers);
}

inline void Click(QWidget& host, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Drag(host, at, {}, Qt::LeftButton, modifiers);
}

template <typename Change>
void SetOptions(TMapView& view, Change change) {
  TMapViewParam p;
  GetMapViewParam(view, p);
  change(p);
  SetMapViewParam(view, p);
}

}  // namespace polvex::testing
