/*
 * Turns Qt mouse, wheel and paint events on a view's host widget and wheel control into calls on
 * the kernel's mouse handlers and the view's paint. The constructor installs this one filter
 * object on both widgets and turns mouse tracking on. The destructor removes the filters and
 * restores the host's own tracking flag. eventFilter sends host events to FilterHostEvent and,
 * unless those stopped the event, wheel-control events to FilterWheelEvent. A kernel handler
 * returning true means the event goes on to the widget, so the filters return its negation.
 */
#include "kernel/view/map_view/host_binding.h"

#include "kernel/view/map_view.h"
#include "kernel/view/mouse/mouse_keys.h"
#include "kernel/view/mouse/mouse_tool.h"
#include "platform/shift_state.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace polvex {

namespace {
// Or-ed into the shift bits on a double click, so OnMouseDown sees the same button as for a press
// but a different shift.
constexpr int32_t kShiftDoubleClick = 64;
}

// Right maps to 1 and middle to 2. Left and every other button map to 0, so a back or forward
// button arrives as if it were the left button.
int32_t KernelButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: return 0;
  }
}

int32_t KernelShift(Qt::KeyboardModifiers modifiers, Qt::MouseButtons held) {
  return platform::ShiftStateOf(modifiers, held);
}

HostBinding::HostBinding(TMapView& view, QWidget* host, QWidget* wheel)
    : view_(view), host_(host), wheel_(wheel) {
  if (host_) {
    // Saved so the destructor can put back the host's own setting.
    hostTrackedMouse_ = host_->hasMouseTracking();
    // Moves without a button held are needed for the pointer position and rubber bands.
    host_->setMouseTracking(true);
    host_->installEventFilter(this);
  }
  // When the wheel control is the host itself, the filter is installed once. eventFilter then
  // tries both branches on the same event, and the host branch lets wheel events through.
  if (wheel_ && wheel_ != host_) wheel_->installEventFilter(this);
}

HostBinding::~HostBinding() {
  if (host_) {
    host_->removeEventFilter(this);
    host_->setMouseTracking(hostTrackedMouse_);
  }
  // QPointer members are null once their widget is gone, so a destroyed host or wheel control is
  // skipped.
  if (wheel_) wheel_->removeEventFilter(this);
}

bool HostBinding::eventFilter(QObject* watched, QEvent* event) {
  bool stop = false;
  if (watched == host_) stop = FilterHostEvent(event);
  if (!stop && watched == wheel_) stop = FilterWheelEvent(event);
  return stop;
}

bool HostBinding::FilterHostEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      int32_t shift = KernelShift(mouse->modifiers(), mouse->buttons());
      if (event->type() == QEvent::MouseButtonDblClick) shift |= kShiftDoubleClick;
      // Positions are in host coordinates, rounded to whole pixels.
      const QPoint p = mouse->position().toPoint();
      return !OnMouseDown(view_, host_, KernelButton(mouse->button()), shift, p.x(), p.y());
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint p = mouse->position().toPoint();
      return !OnMouseUp(view_, host_, KernelButton(mouse->button()),
                              KernelShift(mouse->modifiers(), mouse->buttons()), p.x(), p.y());
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint p = mouse->position().toPoint();
      return !OnMouseMove(view_, host_, KernelShift(mouse->modifiers(), mouse->buttons()), p.x(),
                                p.y());
    }
    case QEvent::Paint:
      // The host's own paintEvent always runs after the kernel's drawing.
      view_.OnPaint(host_);
      return false;
    default:
      return false;
  }
}

bool HostBinding::FilterWheelEvent(QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  // The wheel handler takes the pointer in global screen coordinates and only the vertical angle
  // delta, so horizontal scrolling reaches it as 0.
  const QPoint global = wheel->globalPosition().toPoint();
  bool handled = false;
  const bool chain = OnMouseWheel(view_, wheel_, KernelShift(wheel->modifiers(), wheel->buttons()),
                                        wheel->angleDelta().y(), PvPoint{global.x(), global.y()},
                                        handled);
  // When chained, the wheel control's own handler runs. Otherwise that handler is skipped, and the
  // event is marked accepted only when the kernel reports it handled.
  if (chain) return false;
  if (handled) wheel->accept();
  return true;
}

}  // namespace polvex
