// Exported functions: polygons for boolean operations on areas.
#include "kernel/api/export_guard.h"
#include "kernel/model/geometry/gpc_regions.h"
#include "kernel/model/layer.h"
#include "kernel/model/geometry/polygon_clip.h"

using polvex::TLayer;
using polvex::TMapView;
using polvex::WithLayer;

extern "C" {

// The result is owned by the caller. release() gives up the smart pointer's hold so the polygon
// outlives this call, and DeleteGPCObj is the exported way to free it. nullptr is the fallback for
// a bad view or layer.
PvGpcPolygon* GetGPCObjById(PvMapView* view, int32_t index, int32_t id) noexcept {
  return WithLayer<PvGpcPolygon*>(view, index, nullptr, [&](TMapView&, TLayer& layer) {
    return polvex::GetGPCObjById(layer, id).release();
  });
}

// A null polygon gives -1 without calling into the layer; otherwise the layer's SetGPCObj result
// is returned as it is.
int32_t SetGPCObj(PvMapView* view, int32_t index, const PvGpcPolygon* polygon) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView&, TLayer& layer) {
    return polygon ? polvex::SetGPCObj(layer, *polygon) : -1;
  });
}

// Same checks as SetGPCObj, but the call goes to SetGPCObjAdv.
int32_t SetGPCObjAdv(PvMapView* view, int32_t index, const PvGpcPolygon* polygon) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView&, TLayer& layer) {
    return polygon ? polvex::SetGPCObjAdv(layer, *polygon) : -1;
  });
}

// Frees polygons returned by GetGPCObjById and GPCClip; no view is involved.
void DeleteGPCObj(PvGpcPolygon* polygon) noexcept { polvex::FreeGPCObj(polygon); }

// No view is needed, so Guarded is used with nullptr as the fallback. Both operands must be
// non-null, and operation goes through to ClipGPCObjs as a raw int.
PvGpcPolygon* GPCClip(const PvGpcPolygon* subject, const PvGpcPolygon* clip, int32_t operation) noexcept {
  return polvex::Guarded<PvGpcPolygon*>(nullptr, [&]() -> PvGpcPolygon* {
    return subject && clip ? polvex::ClipGPCObjs(operation, *subject, *clip).release() : nullptr;
  });
}

// The pointer, null included, goes straight to IsEmptyGPCObj, with no guard around the call.
pv_bool IsGPCEmpty(const PvGpcPolygon* polygon) noexcept { return polvex::IsEmptyGPCObj(polygon); }

}  // extern "C"
