// Exported functions of the event channel.
#include "kernel/api/export_guard.h"

using polvex::TMapView;
using polvex::WithView;

extern "C" {

// The callback is handed to polvex::SetEventFunction as given; WithView gets no fallback value
// because nothing is returned.
void SetEventFunction(PvMapView* view, PvEventFn callback) noexcept {
  WithView(view, [&](TMapView& v) { polvex::SetEventFunction(v, callback); });
}

// Same as SetEventFunction, but for the PvEventFnAdv callback type, which goes to
// polvex::SetEventFunctionAdv.
void SetEventFunctionAdv(PvMapView* view, PvEventFnAdv callback) noexcept {
  WithView(view, [&](TMapView& v) { polvex::SetEventFunctionAdv(v, callback); });
}

void InitEventMessage(PvMapView* view, void* window, uint8_t virtualKey) noexcept {
  // The host passes the window as an untyped pointer, and it is cast to QObject* with no check of
  // its real type.
  WithView(view, [&](TMapView& v) { polvex::InitEventMessage(v, static_cast<QObject*>(window), virtualKey); });
}

// Both out-pointers are checked before the view is looked up, so a null one gives 0 even for a
// valid view. On success, polvex::GetMessageParam writes through references into *code and *param,
// and its bool is turned into 1 or 0.
pv_bool GetMessageParam(PvMapView* view, int32_t* code, int32_t* param) noexcept {
  if (!code || !param) return 0;
  return WithView<pv_bool>(view, 0,
                           [&](TMapView& v) { return polvex::GetMessageParam(v, *code, *param) ? 1 : 0; });
}

// 0 is the fallback passed to WithView, so a caller cannot tell a bad view from a parameter that
// is really 0.
int32_t GetAddEventParam(PvMapView* view) noexcept {
  return WithView<int32_t>(view, 0, [&](TMapView& v) { return polvex::AddEventParam(v); });
}

}  // extern "C"
