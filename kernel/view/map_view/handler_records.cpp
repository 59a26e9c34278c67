// The method records of a view's kernel handlers.
#include "kernel/view/map_view/handler_records.h"

#include "kernel/view/map_view.h"
#include "kernel/view/mouse/mouse_keys.h"
#include "kernel/view/mouse/mouse_tool.h"

namespace polvex {

namespace {

TMapView* ViewOf(void* data) { return static_cast<TMapView*>(data); }

void MouseDownEntry(void* data, void* sender, int32_t button, int32_t shift, int32_t x, int32_t y) {
  OnMouseDown(*ViewOf(data), static_cast<QObject*>(sender), button, shift, x, y);
}
void MouseUpEntry(void* data, void* sender, int32_t button, int32_t shift, int32_t x, int32_t y) {
  OnMouseUp(*ViewOf(data), static_cast<QObject*>(sender), button, shift, x, y);
}
void MouseMoveEntry(void* data, void* sender, int32_t shift, int32_t x, int32_t y) {
  OnMouseMove(*ViewOf(data), static_cast<QObject*>(sender), shift, x, y);
}
void MouseWheelEntry(void* data, void* sender, int32_t shift, int32_t delta, const PvPoint* pos,
                     uint8_t* handled) {
  const bool before = handled && *handled;
  bool after = before;
  OnMouseWheel(*ViewOf(data), static_cast<QObject*>(sender), shift, delta,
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
PvMethod MouseDownHandler(TMapView& view) { return MethodOf(&MouseDownEntry, &view); }
PvMethod MouseMoveHandler(TMapView& view) { return MethodOf(&MouseMoveEntry, &view); }
PvMethod MouseUpHandler(TMapView& view) { return MethodOf(&MouseUpEntry, &view); }
PvMethod MouseWheelHandler(TMapView& view) { return MethodOf(&MouseWheelEntry, &view); }
PvMethod PaintHandler(TMapView& view) { return MethodOf(&PaintEntry, &view); }

}  // namespace polvex
