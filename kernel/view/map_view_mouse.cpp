// The kernel's mouse and paint handlers as a host reaches them, and the
// method records that hand them to hosts which wire them up themselves.
#include "kernel/view/map_view.h"

#include <QCursor>

namespace polvex {

bool TMapView::OnMouseDown(QObject*, int32_t, int32_t, int32_t, int32_t) {
  mouseButtonDown_ = true;
  if (!options_.MouseEnabled) return true;
  if (!initialised_ || !HasExtent()) return false;
  return true;
}

bool TMapView::OnMouseMove(QObject*, int32_t, int32_t x, int32_t y) {
  if (!options_.MouseEnabled) return true;
  lastMovePoint_ = {x, y};
  if (!initialised_ || !HasExtent()) return false;
  return true;
}

bool TMapView::OnMouseUp(QObject*, int32_t, int32_t, int32_t, int32_t) {
  // A release without a press seen by the view is not the view's business.
  if (!mouseButtonDown_) return false;
  mouseButtonDown_ = false;
  return true;
}

bool TMapView::OnMouseWheel(QObject*, int32_t, int32_t, PvPoint pos, bool& handled) {
  if (!options_.MouseEnabled) return true;
  if (!initialised_) return false;
  if (!host_) return false;
  if (!WheelBelongsToMap(pos)) return true;
  if (layers_.empty()) return false;
  handled = true;
  return false;
}

bool TMapView::WheelBelongsToMap(PvPoint screen) const {
  const QPoint global(screen.x, screen.y);
  const QPoint local = host_->mapFromGlobal(global);
  if (!host_->rect().contains(local)) return false;
  QWidget* parent = host_->parentWidget();
  if (!parent) return true;
  for (const QWidget* w = host_; w; w = w->parentWidget())
    if (!w->isVisible()) return false;
  QWidget* under = parent->childAt(parent->mapFromGlobal(global));
  return !under || under == host_ || host_->isAncestorOf(under);
}

namespace {

TMapView* ViewOf(void* data) { return static_cast<TMapView*>(data); }

void MouseDownEntry(void* data, void* sender, int32_t button, int32_t shift, int32_t x, int32_t y) {
  ViewOf(data)->OnMouseDown(static_cast<QObject*>(sender), button, shift, x, y);
}
void MouseUpEntry(void* data, void* sender, int32_t button, int32_t shift, int32_t x, int32_t y) {
  ViewOf(data)->OnMouseUp(static_cast<QObject*>(sender), button, shift, x, y);
}
void MouseMoveEntry(void* data, void* sender, int32_t shift, int32_t x, int32_t y) {
  ViewOf(data)->OnMouseMove(static_cast<QObject*>(sender), shift, x, y);
}
void MouseWheelEntry(void* data, void* sender, int32_t shift, int32_t delta, const PvPoint* pos,
                     uint8_t* handled) {
  const bool before = handled && *handled;
  bool after = before;
  ViewOf(data)->OnMouseWheel(static_cast<QObject*>(sender), shift, delta,
                             pos ? *pos : PvPoint{0, 0}, after);
  // The host's flag is written only when the kernel changed its answer.
  if (handled && after != before) *handled = after ? 1 : 0;
}
void PaintEntry(void* data, void* sender) { ViewOf(data)->OnPaint(static_cast<QObject*>(sender)); }

template <typename Fn>
PvMethod MethodOf(Fn fn, TMapView* view) {
  return {reinterpret_cast<void*>(fn), view};
}

}  // namespace

// The records point at the kernel's handlers and are never stored as the
// view's chained handlers, so a handler cannot end up calling itself.
PvMethod TMapView::MouseDownHandler() { return MethodOf(&MouseDownEntry, this); }
PvMethod TMapView::MouseMoveHandler() { return MethodOf(&MouseMoveEntry, this); }
PvMethod TMapView::MouseUpHandler() { return MethodOf(&MouseUpEntry, this); }
PvMethod TMapView::MouseWheelHandler() { return MethodOf(&MouseWheelEntry, this); }
PvMethod TMapView::PaintHandler() { return MethodOf(&PaintEntry, this); }

}  // namespace polvex
