// Exported functions: selection and hit tests on one layer. Each checks the
// layer index and hands the call to the layer's routines; a bad index gives
// the function's failure value.
#include "kernel/api/export_guard.h"
#include "kernel/model/geometry/divide_line.h"
#include "kernel/model/selection/hit_test.h"
#include "kernel/model/layer.h"
#include "kernel/model/selection/select_by_area.h"
#include "kernel/model/selection/selection.h"

using polvex::SelectionLockedTo;
using polvex::OnLayer;
using polvex::TLayer;
using polvex::TMapView;
using polvex::TRectD;
using polvex::WithLayer;

namespace {

// As OnLayer, and 0 for a layer whose selection may not change now.
template <typename Body>
pv_bool OnSelectableLayer(PvMapView* view, int32_t index, Body&& body) noexcept {
  // Uses WithLayer instead of OnLayer because the lock check needs the view as well as the layer.
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView& v, TLayer& layer) -> pv_bool {
    // A locked selection gives 0 without calling body, so the layer is left unchanged.
    return SelectionLockedTo(v, index) ? 0 : body(layer);
  });
}

}  // namespace

extern "C" {

pv_bool ClearLaySelection(PvMapView* view, int32_t index) noexcept {
  return OnSelectableLayer(view, index, [](TLayer& l) { return l.ClearSelection(); });
}

pv_bool IsSelectObj(PvMapView* view, int32_t index, int32_t id) noexcept {
  // This read goes through plain OnLayer, so it answers even while the selection is locked.
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::IsSelectObj(l, id); });
}

pv_bool SetSelectObj(PvMapView* view, int32_t index, int32_t id, pv_bool select) noexcept {
  // select is turned into 0 or 1 here, so any non-zero value selects.
  return OnSelectableLayer(view, index, [&](TLayer& l) { return polvex::SetSelectObj(l, id, select ? 1 : 0); });
}

pv_bool SetSelectUIObj(PvMapView* view, int32_t index, int32_t uiId, pv_bool select) noexcept {
  return OnSelectableLayer(view, index, [&](TLayer& l) { return polvex::SetSelectUIObj(l, uiId, select ? 1 : 0); });
}

void SelVisualObj(PvMapView* view, int32_t index, int32_t id, pv_bool on) noexcept {
  // Goes through WithLayer, not OnSelectableLayer, so it runs even while the selection is locked.
  WithLayer(view, index, [&](TMapView&, TLayer& l) { polvex::SelVisualObj(l, id, on ? 1 : 0); });
}

int32_t GetSizeSelectObjects(PvMapView* view, int32_t index) noexcept {
  // The selection's size is cast to int32_t for the C result.
  return OnLayer<int32_t>(view, index, 0, [](TLayer& l) { return static_cast<int32_t>(l.Content().selection.size()); });
}

pv_bool GetSelectObjects(PvMapView* view, int32_t index, int32_t* ids) noexcept {
  // A null buffer gives 0 before the layer is looked up.
  if (!ids) return 0;
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) -> pv_bool {
    // An empty selection also gives 0, so 0 alone does not tell a bad index from an empty
    // selection.
    if (l.Content().selection.empty()) return 0;
    // ids needs room for GetSizeSelectObjects entries; with 3 objects selected, ids[0] through
    // ids[2] are written.
    for (const polvex::TFeatureM* object : l.Content().selection) *ids++ = object->id;
    return 1;
  });
}

pv_bool SelFeaByRect(PvMapView* view, int32_t index, pv_bool add, double xmin, double ymin, double xmax,
                     double ymax) noexcept {
  // Uses OnLayer, so unlike ClearLaySelection no lock check is made before selecting by rectangle.
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) {
    return polvex::SelFeaByRect(l, add ? 1 : 0, TRectD{xmin, ymin, xmax, ymax});
  });
}

pv_bool SelObjByRectStrict(PvMapView* view, int32_t index, pv_bool add, double xmin, double ymin, double xmax,
                           double ymax) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) {
    return polvex::SelObjByRectStrict(l, add ? 1 : 0, TRectD{xmin, ymin, xmax, ymax});
  });
}

pv_bool SelObjByPolygon(PvMapView* view, int32_t index, const TPointD* points, int32_t count, pv_bool add) noexcept {
  // points and count pass through unchecked; add becomes 0 or 1.
  return OnLayer<pv_bool>(view, index, 0,
                          [&](TLayer& l) { return polvex::SelObjByPolygon(l, points, count, add ? 1 : 0); });
}

int32_t FindObjByPt(PvMapView* view, int32_t index, double x, double y) noexcept {
  // -1 is the value for a layer that is not reached.
  return OnLayer<int32_t>(view, index, -1, [&](TLayer& l) { return polvex::FindObjByPt(l, x, y); });
}

pv_bool PtInObj(PvMapView* view, int32_t index, int32_t id, double x, double y) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::PtInObj(l, id, x, y); });
}

pv_bool TestPointOnNearLine(PvMapView* view, int32_t index, int32_t id, double tolerance, double x,
                            double y) noexcept {
  return OnLayer<pv_bool>(view, index, 0,
                          [&](TLayer& l) { return polvex::TestPointOnNearLine(l, id, tolerance, x, y); });
}

pv_bool DivideLine(PvMapView* view, int32_t index, int32_t id, int32_t count, const TPointD* points,
                   int32_t* outCount, int32_t* outIds) noexcept {
  // outCount is always required, but outIds only when count > 0; for example, count 0 with a null
  // outIds passes this check.
  if (!outCount || (count > 0 && !outIds)) return 0;
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) {
    return polvex::DivideLine(l, id, count, points, *outCount, outIds);
  });
}

}  // extern "C"
