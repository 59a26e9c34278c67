// Exported functions: the mouse handlers called directly, the Esc key,
// keyboard scrolling and the pointer position.
#include "kernel/api/export_guard.h"
#include "kernel/view/mouse/mouse_keys.h"
#include "kernel/view/mouse/mouse_tool.h"
#include "kernel/view/drawing/view_projection.h"

#include <QObject>

using polvex::TMapView;
using polvex::WithView;

namespace {

// The integer of modifier bits as the one-byte shift set.
constexpr int32_t kShiftBits = 0x7F;
// The default step for KeyMoving; KeyMovingAdv lets the caller choose the step.
constexpr int32_t kKeyMovingStep = 4;

// The pointer is cast to QObject* without a check, as in exports_events.
QObject* SenderOf(void* sender) { return static_cast<QObject*>(sender); }

}  // namespace

extern "C" {

// The sender forms keep the low 8 bits of shift, while the Smp forms keep only 7. For example,
// 0x1FF becomes 0xFF here and 0x7F in MouseDownSmp.
void MouseDown(PvMapView* view, void* sender, int32_t button, int32_t shift, int32_t x, int32_t y) noexcept {
  WithView(view, [&](TMapView& v) { polvex::OnMouseDown(v, SenderOf(sender), button, shift & 0xFF, x, y); });
}

void MouseDownSmp(PvMapView* view, int32_t button, int32_t shiftBits, int32_t x, int32_t y) noexcept {
  // The Smp forms pass a null sender.
  WithView(view, [&](TMapView& v) { polvex::OnMouseDown(v, nullptr, button, shiftBits & kShiftBits, x, y); });
}

void MouseMove(PvMapView* view, void* sender, int32_t shift, int32_t x, int32_t y) noexcept {
  WithView(view, [&](TMapView& v) { polvex::OnMouseMove(v, SenderOf(sender), shift & 0xFF, x, y); });
}

void MouseMoveSmp(PvMapView* view, int32_t shiftBits, int32_t x, int32_t y) noexcept {
  WithView(view, [&](TMapView& v) { polvex::OnMouseMove(v, nullptr, shiftBits & kShiftBits, x, y); });
}

void MouseUp(PvMapView* view, void* sender, int32_t button, int32_t shift, int32_t x, int32_t y) noexcept {
  WithView(view, [&](TMapView& v) { polvex::OnMouseUp(v, SenderOf(sender), button, shift & 0xFF, x, y); });
}

void MouseUpSmp(PvMapView* view, int32_t button, int32_t shiftBits, int32_t x, int32_t y) noexcept {
  WithView(view, [&](TMapView& v) { polvex::OnMouseUp(v, nullptr, button, shiftBits & kShiftBits, x, y); });
}

void MouseWheel(PvMapView* view, void* sender, int32_t shift, int32_t wheelDelta,
                const PvPoint* mousePos, uint8_t* handled) noexcept {
  WithView(view, [&](TMapView& v) {
    // A null handled is read as false and is never written.
    bool taken = handled && *handled;
    // A null mousePos is replaced by (0, 0).
    polvex::OnMouseWheel(v, SenderOf(sender), shift & 0xFF, wheelDelta, mousePos ? *mousePos : PvPoint{0, 0},
                   taken);
    // The flag may be changed by OnMouseWheel and is written back as 1 or 0.
    if (handled) *handled = taken ? 1 : 0;
  });
}

pv_bool MouseWheelSmp(PvMapView* view, int32_t shiftBits, int32_t wheelDelta, int32_t x, int32_t y,
                      pv_bool handledIn) noexcept {
  // handledIn is also the fallback, so a bad view hands the caller's flag back unchanged.
  return WithView<pv_bool>(view, handledIn, [&](TMapView& v) -> pv_bool {
    bool taken = handledIn != 0;
    polvex::OnMouseWheel(v, nullptr, shiftBits & kShiftBits, wheelDelta, PvPoint{x, y}, taken);
    return taken ? 1 : 0;
  });
}

void EscKey(PvMapView* view) noexcept {
  WithView(view, [](TMapView& v) { polvex::EscKey(v); });
}

void KeyMoving(PvMapView* view, int32_t dx, int32_t dy) noexcept {
  // Always uses the fixed step of 4.
  WithView(view, [&](TMapView& v) { polvex::KeyMoving(v, dx, dy, kKeyMovingStep); });
}

void KeyMovingAdv(PvMapView* view, int32_t dx, int32_t dy, int32_t step) noexcept {
  WithView(view, [&](TMapView& v) { polvex::KeyMoving(v, dx, dy, step); });
}

// Each out-pointer is optional, and pixel and map positions are written independently.
void GetMousePos(PvMapView* view, int32_t* px, int32_t* py, double* x, double* y) noexcept {
  WithView(view, [&](TMapView& v) {
    if (px) *px = polvex::LastMousePoint(v).x;
    if (py) *py = polvex::LastMousePoint(v).y;
    if (x) *x = polvex::LastMouseMap(v).x;
    if (y) *y = polvex::LastMouseMap(v).y;
  });
}

pv_bool GetMousePosAdv(PvMapView* view, int32_t* px, int32_t* py, double* x, double* y, double* lon,
                       double* lat) noexcept {
  // Runs first, so the pixel and map positions are filled even when the geographic conversion
  // fails.
  GetMousePos(view, px, py, x, y);
  return WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool {
    const polvex::TPointD at = polvex::LastMouseMap(v);
    double latRadians = 0, lonRadians = 0;
    // MapToGeo gives latitude, then longitude, in radians. On failure, lon and lat are left
    // unchanged and 0 is returned.
    if (!polvex::MapToGeo(v, at.x, at.y, latRadians, lonRadians)) return 0;
    // 180 divided by pi. For example, 0.5 radians becomes about 28.648 degrees.
    constexpr double kRadToDeg = 57.29577951308232;
    if (lon) *lon = lonRadians * kRadToDeg;
    if (lat) *lat = latRadians * kRadToDeg;
    return 1;
  });
}

}  // extern "C"
