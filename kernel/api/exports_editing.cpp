// Exported functions: deleting, grouping and ungrouping on the edit layer,
// node editing, and the length of the line being drawn.
#include "kernel/api/export_guard.h"
#include "kernel/model/layer.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/objects/object_grouping.h"
#include "kernel/view/editing/shape_creation.h"

using polvex::TLayer;
using polvex::TMapView;
using polvex::WithView;

namespace {

// An unknown handle or a throw gives 0. Without an edit layer, a negative EditLayerIndex is
// returned as it is, so -2 gives -2; a non-negative index with no layer gives -1. In node editing
// the node deletion's result is returned, with the safe flag passed on; otherwise the selected
// objects are deleted and 1 is returned.
int32_t DeleteByKey(PvMapView* view, bool safe) noexcept {
  return WithView<int32_t>(view, 0, [&](TMapView& v) -> int32_t {
    TLayer* layer = v.EditLayer();
    if (!layer) return v.EditLayerIndex() < 0 ? v.EditLayerIndex() : -1;
    if (polvex::IsEditNode(*layer)) return polvex::DeleteNode(*layer, safe);
    layer->DeleteSelObjs(1);
    return 1;
  });
}

// Gives 0 for an unknown handle or when there is no edit layer, and otherwise the body's result
// converted to int32_t.
template <typename Body>
int32_t OnEditLayer(PvMapView* view, Body&& body) noexcept {
  return WithView<int32_t>(view, 0, [&](TMapView& v) -> int32_t {
    TLayer* layer = v.EditLayer();
    return layer ? body(*layer) : 0;
  });
}

}  // namespace

extern "C" {

int32_t DelKey(PvMapView* view) noexcept { return DeleteByKey(view, false); }

int32_t DelKeySafe(PvMapView* view) noexcept { return DeleteByKey(view, true); }

pv_bool GroupSelObjs(PvMapView* view, pv_bool simple) noexcept {
  return OnEditLayer(view, [&](TLayer& l) { return polvex::GroupSelObjs(l, simple); });
}

pv_bool UnGroupSelObj(PvMapView* view) noexcept {
  return OnEditLayer(view, [](TLayer& l) { return polvex::UnGroupSelObj(l); });
}

// This one works on the layer at the given index rather than on the edit layer, and gives 0 when
// either the handle or the index names nothing.
int32_t UnGroupObj(PvMapView* view, int32_t index, int32_t id) noexcept {
  return polvex::OnLayer<int32_t>(view, index, 0, [&](TLayer& l) { return polvex::UnGroupObj(l, id); });
}

pv_bool IsEditNode(PvMapView* view) noexcept {
  return OnEditLayer(view, [](TLayer& l) { return polvex::IsEditNode(l); });
}

pv_bool SetEditNodeMode(PvMapView* view, int32_t id, pv_bool on) noexcept {
  return OnEditLayer(view, [&](TLayer& l) { return polvex::SetEditNodeMode(l, id, on); });
}

// 0.0 stands for both an unknown handle and a failed measurement.
double GetLengthPartiallyCreatedObj(PvMapView* view) noexcept {
  return WithView<double>(view, 0.0, [](TMapView& v) { return polvex::GetLengthPartiallyCreatedObj(v); });
}

}  // extern "C"
