// Exported functions: selection across the map, objects moved or copied
// between layers, the layer holding a user id, a layer clipped from another,
// and object anchors.
#include "kernel/api/export_guard.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/layer_anchors.h"
#include "kernel/view/drawing/clip_layer.h"
#include "kernel/view/layers/map_selection.h"
#include "kernel/view/editing/object_moves.h"

using polvex::OnLayer;
using polvex::TLayer;
using polvex::TMapView;
using polvex::WithView;

extern "C" {

// The lambda captures nothing because only the view is needed.
pv_bool ClearSelection(PvMapView* view) noexcept {
  return WithView<pv_bool>(view, 0, [](TMapView& v) { return polvex::ClearSelection(v); });
}

// add and next are turned into bools before they reach SelObjByPt.
pv_bool SelObjByPt(PvMapView* view, double x, double y, pv_bool add, pv_bool next) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) { return polvex::SelObjByPt(v, x, y, add != 0, next != 0); });
}

// x and y must be non-null; GetObjCenter fills them through references.
pv_bool GetObjCenter(PvMapView* view, int32_t index, int32_t id, double* x, double* y) noexcept {
  if (!x || !y) return 0;
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::GetObjCenter(l, id, *x, *y); });
}

// Writes one point for each object in the layer, so centers must have room for as many points as
// GetAmountAllObjects reports. The result is 1 whenever the layer is found.
pv_bool GetObjCenters(PvMapView* view, int32_t index, TPointD* centers) noexcept {
  if (!centers) return 0;
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) {
    polvex::GetObjCenters(l, centers, static_cast<int32_t>(l.Content().objects.size()));
    return 1;
  });
}

// A null id is rejected first. srcIndex and dstIndex are checked by MoveObj, not here, so this
// goes through WithView rather than OnLayer.
pv_bool MoveObj(PvMapView* view, int32_t srcIndex, int32_t* id, int32_t dstIndex, pv_bool withValues) noexcept {
  if (!id) return 0;
  return WithView<pv_bool>(view, 0,
                           [&](TMapView& v) { return polvex::MoveObj(v, srcIndex, *id, dstIndex, withValues != 0); });
}

// Same contract as MoveObj, but through polvex::CopyObj.
pv_bool CopyObj(PvMapView* view, int32_t srcIndex, int32_t* id, int32_t dstIndex, pv_bool withValues) noexcept {
  if (!id) return 0;
  return WithView<pv_bool>(view, 0,
                           [&](TMapView& v) { return polvex::CopyObj(v, srcIndex, *id, dstIndex, withValues != 0); });
}

// -1 is the fallback for a bad view; a uiId that is not found gets whatever GetLayByObj returns.
int32_t GetLayByObj(PvMapView* view, int32_t uiId) noexcept {
  return WithView<int32_t>(view, -1, [&](TMapView& v) { return polvex::GetLayByObj(v, uiId); });
}

// index names the source layer, and the rectangle is packed in xmin, ymin, xmax, ymax order. The
// result is CreateClipLay's return value.
int32_t CreateClipLay(PvMapView* view, int32_t index, double xmin, double ymin, double xmax, double ymax) noexcept {
  return WithView<int32_t>(view, -1,
                           [&](TMapView& v) { return polvex::CreateClipLay(v, index, {xmin, ymin, xmax, ymax}); });
}

}  // extern "C"
