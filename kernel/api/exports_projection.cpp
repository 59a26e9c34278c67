// Exported functions: the view's map projection.
#include "kernel/api/export_guard.h"
#include "kernel/view/drawing/view_projection.h"

using polvex::TMapView;
using polvex::WithView;

extern "C" {

void GetProj(PvMapView* view, int32_t* kind, int32_t* zone, int32_t* units) noexcept {
  WithView(view, [&](TMapView& v) {
    // The results land in locals first, so each out-pointer below may be null and is written only
    // when its rule holds.
    int32_t k = 0, z = 0, u = 0;
    polvex::GetProj(v, k, z, u);
    if (kind) *kind = k;
    // A zone is reported only for projection kinds 3 and 4; for any other kind the caller's zone
    // variable keeps whatever it held.
    if (zone && (k == 3 || k == 4)) *zone = z;
    // Kind 0 reports no units and leaves units as it was; kind 3, for example, writes all three
    // outputs.
    if (units && k != 0) *units = u;
  });
}

pv_bool SetProj(PvMapView* view, int32_t kind, int32_t zone, int32_t units) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool { return polvex::SetProj(v, kind, zone, units); });
}

pv_bool SetFromProj(PvMapView* view, int32_t index, int32_t kind, int32_t zone, int32_t units) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool {
    return polvex::SetFromProj(v, index, kind, zone, units);
  });
}

void SetBestProj(PvMapView* view) noexcept {
  WithView(view, [](TMapView& v) { polvex::SetBestProj(v); });
}

}  // extern "C"
