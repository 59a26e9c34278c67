// Exported functions: object geometry and measures, the layer extent, attribute
// fields and values, and user ids. Each checks the layer index and hands the
// call to the layer; a bad index gives the function's failure value.
#include "kernel/model/objects/field_values.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/api/export_guard.h"
#include "kernel/model/objects/object_queries.h"
#include "kernel/model/objects/user_ids.h"

#include <string_view>

using polvex::OnLayer;
using polvex::TLayer;
using polvex::TMapView;
using polvex::TRectD;
using polvex::WithLayer;

extern "C" {

// --- the object list ---

int32_t GetAmountAllObjects(PvMapView* view, int32_t index) noexcept {
  // Counts every entry in the object list.
  return OnLayer<int32_t>(view, index, 0, [](TLayer& l) { return static_cast<int32_t>(l.Content().objects.size()); });
}

// ids needs room for GetAmountAllObjects entries. Ids are written in list order.
pv_bool GetAllObjects(PvMapView* view, int32_t index, int32_t* ids) noexcept {
  if (!ids) return 0;
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) -> pv_bool {
    // An empty layer gives 0 and writes nothing, the same result as a bad index.
    if (l.Content().objects.empty()) return 0;
    for (const auto& object : l.Content().objects) *ids++ = object->id;
    return 1;
  });
}

// --- existence, deletion, the deleted-object stack, visibility ---

pv_bool IsExistObj(PvMapView* view, int32_t index, int32_t id) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return l.IsExistObj(id); });
}

void DeleteObj(PvMapView* view, int32_t index, int32_t id) noexcept {
  OnLayer(view, index, [&](TLayer& l) { l.DeleteObj(id); });
}

void DeleteSelObjs(PvMapView* view, int32_t index) noexcept {
  // The argument 1 is fixed for every caller.
  OnLayer(view, index, [](TLayer& l) { l.DeleteSelObjs(1); });
}

void ClearDelObjs(PvMapView* view, int32_t index) noexcept {
  OnLayer(view, index, [](TLayer& l) { l.ClearDelObjs(); });
}

void PopDelObj(PvMapView* view, int32_t index) noexcept {
  OnLayer(view, index, [](TLayer& l) { l.PopDelObj(); });
}

int32_t GetCountDelObj(PvMapView* view, int32_t index) noexcept {
  return OnLayer<int32_t>(view, index, 0, [](TLayer& l) { return l.GetCountDelObj(); });
}

// keepOldId is turned into 0 or 1. The fallback is -1, not 0.
int32_t RestoreDelObj(PvMapView* view, int32_t index, pv_bool keepOldId) noexcept {
  return OnLayer<int32_t>(view, index, -1, [&](TLayer& l) { return l.RestoreDelObj(keepOldId ? 1 : 0); });
}

pv_bool IsVisibleObj(PvMapView* view, int32_t index, int32_t id) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return l.IsVisibleObj(id); });
}

pv_bool SetVisibleObj(PvMapView* view, int32_t index, int32_t id, pv_bool visible) noexcept {
  // Uses WithLayer because it needs the view. When SelectionLockedTo reports this layer, 0 is
  // returned before the object is touched.
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView& v, TLayer& l) -> pv_bool {
    if (polvex::SelectionLockedTo(v, index)) return 0;
    return l.SetVisibleObj(id, visible ? 1 : 0);
  });
}

// --- geometry ---

int32_t GetTypeObj(PvMapView* view, int32_t index, int32_t id) noexcept {
  // -1 is the fallback for type and count queries, so it can be told apart from a count of 0.
  return OnLayer<int32_t>(view, index, -1, [&](TLayer& l) { return polvex::GetTypeObj(l, id); });
}

int32_t GetNumPartsObj(PvMapView* view, int32_t index, int32_t id) noexcept {
  return OnLayer<int32_t>(view, index, -1, [&](TLayer& l) { return polvex::GetNumPartsObj(l, id); });
}

int32_t GetNumVertexObj(PvMapView* view, int32_t index, int32_t id, int32_t part) noexcept {
  return OnLayer<int32_t>(view, index, -1, [&](TLayer& l) { return polvex::GetNumVertexObj(l, id, part); });
}

// points goes through with no null check; GetVertexObj decides what a null one means.
pv_bool GetVertexObj(PvMapView* view, int32_t index, int32_t id, int32_t part, TPointD* points) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::GetVertexObj(l, id, part, points); });
}

// hole is passed unchecked along with points.
pv_bool GetVertexObjAdv(PvMapView* view, int32_t index, int32_t id, int32_t part, TPointD* points,
                        int32_t* hole) noexcept {
  return OnLayer<pv_bool>(view, index, 0,
                          [&](TLayer& l) { return polvex::GetVertexObjAdv(l, id, part, points, hole); });
}

pv_bool SetVertexObj(PvMapView* view, int32_t index, int32_t id, int32_t part, const TPointD* points,
                     int32_t count) noexcept {
  return OnLayer<pv_bool>(view, index, 0,
                          [&](TLayer& l) { return polvex::SetVertexObj(l, id, part, points, count); });
}

pv_bool SetVertexObjAdv(PvMapView* view, int32_t index, int32_t id, int32_t part, const TPointD* points,
                        int32_t count, int32_t hole) noexcept {
  return OnLayer<pv_bool>(view, index, 0,
                          [&](TLayer& l) { return polvex::SetVertexObjAdv(l, id, part, points, count, hole); });
}

// Returns int32_t with -1 as the fallback, unlike the pv_bool vertex setters.
int32_t SetVertex3DObj(PvMapView* view, int32_t index, int32_t id, int32_t part, const double* xyz,
                       int32_t count) noexcept {
  return OnLayer<int32_t>(view, index, -1,
                          [&](TLayer& l) { return polvex::SetVertex3DObj(l, id, part, xyz, count); });
}

pv_bool GetRectObj(PvMapView* view, int32_t index, int32_t id, double* xmin, double* ymin, double* xmax,
                   double* ymax) noexcept {
  // All four out-pointers are required. They are written only when GetRectObj succeeds for that
  // id.
  if (!xmin || !ymin || !xmax || !ymax) return 0;
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) {
    TRectD box;
    if (!polvex::GetRectObj(l, id, box)) return 0;
    *xmin = box.xmin;
    *ymin = box.ymin;
    *xmax = box.xmax;
    *ymax = box.ymax;
    return 1;
  });
}

// --- measures ---

double GetSquareObj(PvMapView* view, int32_t index, int32_t id) noexcept {
  // Measures fall back to 0.0 on a bad index.
  return OnLayer<double>(view, index, 0.0, [&](TLayer& l) { return polvex::GetSquareObj(l, id); });
}

double GetLengthObj(PvMapView* view, int32_t index, int32_t id) noexcept {
  return OnLayer<double>(view, index, 0.0, [&](TLayer& l) { return polvex::GetLengthObj(l, id); });
}

double GetLengthPartObj(PvMapView* view, int32_t index, int32_t id, int32_t part) noexcept {
  return OnLayer<double>(view, index, 0.0, [&](TLayer& l) { return polvex::GetLengthPartObj(l, id, part); });
}

double GetConturDirection(PvMapView* view, int32_t index, int32_t id, int32_t part) noexcept {
  return OnLayer<double>(view, index, 0.0, [&](TLayer& l) { return polvex::GetConturDirection(l, id, part); });
}

double GetDistanceToObj(PvMapView* view, int32_t index, int32_t id, double x, double y) noexcept {
  // 1e308 is close to the largest double, so a failed lookup reads as farther than any real
  // distance.
  return OnLayer<double>(view, index, 1e308, [&](TLayer& l) { return polvex::GetDistanceToObj(l, id, x, y); });
}

double GetDistanceToObjAdv(PvMapView* view, int32_t index, int32_t id, double x, double y, double* nearestX,
                           double* nearestY) noexcept {
  return OnLayer<double>(view, index, 1e308, [&](TLayer& l) {
    // Locals receive the nearest point, so a null nearestX or nearestY can be skipped. Neither is
    // written on a bad index.
    double nx = 0, ny = 0;
    const double d = polvex::GetDistanceToObjAdv(l, id, x, y, nx, ny);
    if (nearestX) *nearestX = nx;
    if (nearestY) *nearestY = ny;
    return d;
  });
}

pv_bool TouchBoundObj(PvMapView* view, int32_t index, int32_t firstId, int32_t secondId,
                      double tolerance) noexcept {
  return OnLayer<pv_bool>(view, index, 0,
                          [&](TLayer& l) { return polvex::TouchBoundObj(l, firstId, secondId, tolerance); });
}

pv_bool TestSimplicityObjs(PvMapView* view, int32_t index) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::TestSimplicityObjs(l); });
}

// --- layer extent ---

pv_bool ReCalcLayExtent(PvMapView* view, int32_t index) noexcept {
  // The extent setters always return 1 once the layer is found.
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) {
    l.ReCalcLayExtent();
    return 1;
  });
}

pv_bool SetLayExtent(PvMapView* view, int32_t index, double xmin, double ymin, double xmax, double ymax) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) {
    l.SetLayExtent(xmin, ymin, xmax, ymax);
    return 1;
  });
}

pv_bool SetLayExtentAdv(PvMapView* view, int32_t index, double xmin, double ymin, double xmax, double ymax,
                        pv_bool extend) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) {
    // extend is passed as the raw pv_bool.
    l.SetLayExtentAdv(xmin, ymin, xmax, ymax, extend);
    return 1;
  });
}

// --- fields and values ---

int32_t AddField(PvMapView* view, int32_t index, const char* name, int32_t type, int32_t width,
                 int32_t decimals) noexcept {
  // A null name gives -1. The fourth argument of polvex::AddField is always nullptr here.
  if (!name) return -1;
  return OnLayer<int32_t>(view, index, -1,
                          [&](TLayer& l) { return polvex::AddField(l, name, type, nullptr, width, decimals); });
}

pv_bool RemoveField(PvMapView* view, int32_t index, int32_t field) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::RemoveField(l, field); });
}

int32_t GetFieldIndexByName(PvMapView* view, int32_t index, const char* name) noexcept {
  if (!name) return -1;
  return OnLayer<int32_t>(view, index, -1, [&](TLayer& l) { return polvex::GetFieldIndexByName(l, name); });
}

// The returned pointer comes from GetFieldNameByIndex; nullptr is the fallback.
const char* GetFieldNameByIndex(PvMapView* view, int32_t index, int32_t field) noexcept {
  return OnLayer<const char*>(view, index, nullptr, [&](TLayer& l) { return polvex::GetFieldNameByIndex(l, field); });
}

// buffer is unchecked here.
pv_bool GetValueFieldObject(PvMapView* view, int32_t index, int32_t id, int32_t field, char* buffer) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::GetValueFieldObject(l, id, field, buffer); });
}

pv_bool GetValueFieldObjectRestrict(PvMapView* view, int32_t index, int32_t id, int32_t field, int32_t size,
                                    char* buffer) noexcept {
  // size comes before buffer in this export but after it in the call, so the arguments are
  // reordered here.
  return OnLayer<pv_bool>(view, index, 0,
                          [&](TLayer& l) { return polvex::GetValueFieldObjectRestrict(l, id, field, buffer, size); });
}

pv_bool GetValueFieldObjectByName(PvMapView* view, int32_t index, int32_t id, const char* name,
                                  char* buffer) noexcept {
  // A null name gives 0 before the layer lookup; buffer is not checked.
  if (!name) return 0;
  return OnLayer<pv_bool>(view, index, 0,
                          [&](TLayer& l) { return polvex::GetValueFieldObjectByName(l, id, name, buffer); });
}

pv_bool GetValueFieldObjectByNameRestrict(PvMapView* view, int32_t index, int32_t id, const char* name,
                                          int32_t size, char* buffer) noexcept {
  if (!name) return 0;
  return OnLayer<pv_bool>(view, index, 0,
                          [&](TLayer& l) {
                            return polvex::GetValueFieldObjectByNameRestrict(l, id, name, buffer, size);
                          });
}

pv_bool SetValueFieldObject(PvMapView* view, int32_t index, int32_t id, int32_t field, const char* text) noexcept {
  // A null text gives 0; the field index is checked by the callee.
  if (!text) return 0;
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::SetValueFieldObject(l, id, field, text); });
}

pv_bool SetValueFieldObjectByName(PvMapView* view, int32_t index, int32_t id, const char* name,
                                  const char* text) noexcept {
  // Both name and text must be non-null.
  if (!name || !text) return 0;
  return OnLayer<pv_bool>(view, index, 0,
                          [&](TLayer& l) { return polvex::SetValueFieldObjectByName(l, id, name, text); });
}

// Both label-position calls take only the layer and return their own result.
pv_bool ReadLabelPos(PvMapView* view, int32_t index) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::ReadLabelPos(l); });
}

pv_bool WriteLabelPos(PvMapView* view, int32_t index) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::WriteLabelPos(l); });
}

// --- user ids ---

int32_t GetIdObjByUI(PvMapView* view, int32_t index, int32_t uiId) noexcept {
  // -1 is the fallback for both id lookups.
  return OnLayer<int32_t>(view, index, -1, [&](TLayer& l) { return polvex::GetIdObjByUI(l, uiId); });
}

int32_t GetUIObjById(PvMapView* view, int32_t index, int32_t id) noexcept {
  return OnLayer<int32_t>(view, index, -1, [&](TLayer& l) { return polvex::GetUIObjById(l, id); });
}

// 0 is the fallback for the count.
int32_t GetCountObjsByUI(PvMapView* view, int32_t index, int32_t uiId) noexcept {
  return OnLayer<int32_t>(view, index, 0, [&](TLayer& l) { return polvex::GetCountObjsByUI(l, uiId); });
}

// ids goes through unchecked; GetCountObjsByUI gives the count for the same uiId.
void GetObjsByUI(PvMapView* view, int32_t index, int32_t uiId, int32_t* ids) noexcept {
  OnLayer(view, index, [&](TLayer& l) { polvex::GetObjsByUI(l, uiId, ids); });
}

// uiIds goes straight to GetUISelectObjects without a null check, and GetUIAllObjects does the
// same.
pv_bool GetUISelectObjects(PvMapView* view, int32_t index, int32_t* uiIds) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::GetUISelectObjects(l, uiIds); });
}

pv_bool GetUIAllObjects(PvMapView* view, int32_t index, int32_t* uiIds) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& l) { return polvex::GetUIAllObjects(l, uiIds); });
}

}  // extern "C"
