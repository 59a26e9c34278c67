// Exported functions: layers entering, leaving and moving in the view's list,
// the current and the edit layer, ids.
#include "kernel/model/layer.h"
#include "kernel/api/export_guard.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/editing/layer_moves.h"

#include <string>
#include <vector>

using polvex::field_DB_struct;
using polvex::TLayer;
using polvex::TMapView;
using polvex::WithLayer;
using polvex::WithView;

extern "C" {

// A null name is rejected before the view is touched, which returns the same 0 as a failed
// AddLayer.
pv_bool AddLayer(PvMapView* view, const char* fileName) noexcept {
  if (!fileName) return 0;
  return WithView<pv_bool>(view, 0, [&](TMapView& v) { return polvex::AddLayer(v, fileName) ? 1 : 0; });
}

// Returns the new layer's id instead of a flag, with -1 for any failure.
int32_t AddLayerA(PvMapView* view, const char* fileName) noexcept {
  if (!fileName) return -1;
  return WithView<int32_t>(view, -1, [&](TMapView& v) {
    // The added layer is taken as the last in the list. For example, with 3 layers the count
    // becomes 4 and the id is read from index 3. This relies on AddLayer appending at the end.
    return polvex::AddLayer(v, fileName) ? v.LayerAt(v.LayerCount() - 1)->GetLayId() : -1;
  });
}

// fieldIndices lists the attribute fields to keep. Its length is count, and the result is the new
// layer's id, as in AddLayerA.
int32_t AddLayerWithSpecAttr(PvMapView* view, const char* fileName, int32_t count,
                             const int32_t* fieldIndices) noexcept {
  // A negative count is rejected, and a null array is allowed only when count is 0. That case
  // builds an empty vector from a null pair of pointers.
  if (!fileName || count < 0 || (count > 0 && !fieldIndices)) return -1;
  return WithView<int32_t>(view, -1, [&](TMapView& v) {
    // The caller's indices are copied into a vector, which is then moved into the call, so the
    // caller's array is not needed afterwards.
    std::vector<int32_t> indices(fieldIndices, fieldIndices + count);
    return polvex::AddLayerWithFieldSelection(v, fileName, std::move(indices))
               ? v.LayerAt(v.LayerCount() - 1)->GetLayId()
               : -1;
  });
}

// A null array or a negative count returns at once, and the call gives no result either way.
void AddLayers(PvMapView* view, const char* const* fileNames, int32_t count) noexcept {
  if (!fileNames || count < 0) return;
  WithView(view, [&](TMapView& v) {
    std::vector<std::string> names;
    // Null entries are skipped without error. For example, { "a", null, "b" } opens only "a" and
    // "b", in that order.
    for (int32_t i = 0; i < count; ++i)
      if (fileNames[i]) names.emplace_back(fileNames[i]);
    polvex::AddLayers(v, names);
  });
}

// Returns whatever polvex::CreateLay returns, or -1 for a null name or a failed view lookup.
int32_t CreateLay(PvMapView* view, const char* name, double xmin, double ymin, double xmax,
                  double ymax, int32_t projKind, int32_t zone, int32_t units,
                  const PvFieldSpec* fields, int32_t fieldCount) noexcept {
  if (!name) return -1;
  return WithView<int32_t>(view, -1, [&](TMapView& v) {
    std::vector<field_DB_struct> specs;
    // A null fields array or fieldCount of 0 or less gives an empty spec list, and the layer is
    // still created.
    if (fields && fieldCount > 0) {
      specs.reserve(static_cast<size_t>(fieldCount));
      // Each spec is copied with its name turned into an owned string, and a null name becomes an
      // empty one.
      for (int32_t i = 0; i < fieldCount; ++i)
        specs.push_back({fields[i].name ? fields[i].name : "", fields[i].type, fields[i].width,
                         fields[i].decimals});
    }
    return polvex::CreateLay(v, name, {xmin, ymin, xmax, ymax}, projKind, zone, units, specs);
  });
}

// The true flag makes InsertLayer place the new layer after index; InsertLayerBefore passes false.
pv_bool InsertLayerAfter(PvMapView* view, const char* fileName, int32_t index) noexcept {
  if (!fileName) return 0;
  return WithView<pv_bool>(view, 0,
                           [&](TMapView& v) { return polvex::InsertLayer(v, fileName, index, true) ? 1 : 0; });
}

pv_bool InsertLayerBefore(PvMapView* view, const char* fileName, int32_t index) noexcept {
  if (!fileName) return 0;
  return WithView<pv_bool>(
      view, 0, [&](TMapView& v) { return polvex::InsertLayer(v, fileName, index, false) ? 1 : 0; });
}

// The view's bool result is mapped to 1 or 0.
pv_bool DelLayer(PvMapView* view, int32_t index) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) { return v.DelLayer(index) ? 1 : 0; });
}

void CloseAll(PvMapView* view) noexcept {
  WithView(view, [&](TMapView& v) { v.CloseAll(); });
}

// 0 is both the count of an empty view and the fallback for a bad handle.
int32_t GetAmountLays(PvMapView* view) noexcept {
  return WithView<int32_t>(view, 0, [&](TMapView& v) { return v.LayerCount(); });
}

void SetCurrentLay(PvMapView* view, int32_t index) noexcept {
  WithView(view, [&](TMapView& v) { v.SetCurrentLay(index); });
}

// -1 is the fallback here, as it is for GetEditLay, GetLayId and GetLayIndexById.
int32_t GetCurrentLay(PvMapView* view) noexcept {
  return WithView<int32_t>(view, -1, [&](TMapView& v) { return v.GetCurrentLay(); });
}

void SetEditLay(PvMapView* view, int32_t index) noexcept {
  WithView(view, [&](TMapView& v) { v.SetEditLay(index); });
}

int32_t GetEditLay(PvMapView* view) noexcept {
  return WithView<int32_t>(view, -1, [&](TMapView& v) { return v.EditLayerIndex(); });
}

// Goes through WithLayer, so an index outside the list gives -1 without calling into the layer.
int32_t GetLayId(PvMapView* view, int32_t index) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView&, TLayer& layer) { return layer.GetLayId(); });
}

int32_t GetLayIndexById(PvMapView* view, int32_t layerId) noexcept {
  return WithView<int32_t>(view, -1, [&](TMapView& v) { return v.GetLayIndexById(layerId); });
}

// Only one index is taken. The move itself and its target are decided by polvex::MoveLayerAfter.
void MoveLayerAfter(PvMapView* view, int32_t index) noexcept {
  WithView(view, [&](TMapView& v) { polvex::MoveLayerAfter(v, index); });
}

void MoveLayerBefore(PvMapView* view, int32_t index) noexcept {
  WithView(view, [&](TMapView& v) { polvex::MoveLayerBefore(v, index); });
}

// The Ext forms take both the source and target index and report success as 1 or 0.
pv_bool MoveLayerAfterExt(PvMapView* view, int32_t from, int32_t to) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) { return polvex::MoveLayerAfterExt(v, from, to) ? 1 : 0; });
}

pv_bool MoveLayerBeforeExt(PvMapView* view, int32_t from, int32_t to) noexcept {
  return WithView<pv_bool>(view, 0,
                           [&](TMapView& v) { return polvex::MoveLayerBeforeExt(v, from, to) ? 1 : 0; });
}

// to and count go through as given; no range check is made here.
pv_bool MoveLayersAfter(PvMapView* view, int32_t to, int32_t count) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) { return polvex::MoveLayersAfter(v, to, count) ? 1 : 0; });
}

pv_bool MoveLayersBefore(PvMapView* view, int32_t to, int32_t count) noexcept {
  return WithView<pv_bool>(view, 0,
                           [&](TMapView& v) { return polvex::MoveLayersBefore(v, to, count) ? 1 : 0; });
}

void ReverseLayes(PvMapView* view) noexcept {
  WithView(view, [&](TMapView& v) { polvex::ReverseLayes(v); });
}

}  // extern "C"
