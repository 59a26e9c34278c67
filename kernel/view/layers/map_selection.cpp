/*
 * Selects objects across a view's layers, going from the top index down and skipping layers not
 * shown at the current scale. SelectFlags decides the reach: bit 4 keeps selecting on the current
 * layer and is tested before bit 2, which lets a point or rectangle select in every shown layer
 * without changing the current layer. Without either bit, the first layer that takes the selection
 * stops the search and becomes current through SelectLayerOnHit. A plain click or rectangle clears
 * the old selection first, and each entry point returns 1 when clearing or selecting changed
 * anything.
 */
#include "kernel/view/layers/map_selection.h"

#include "kernel/model/layer.h"
#include "kernel/model/selection/select_by_area.h"
#include "kernel/model/selection/select_by_point.h"
#include "kernel/view/map_view.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "kernel/view/mouse/scale_steps.h"

namespace polvex {

namespace {

constexpr uint32_t kThroughAllLayers = 2;
constexpr uint32_t kCurrentLayerOnly = 4;
constexpr int32_t kNone = -1;

uint32_t Flags(const TMapView& view) { return view.Options().SelectFlags; }

// The layer at index when it is shown at the current scale, else null.
TLayer* ShownLayer(const TMapView& view, int32_t index) {
  TLayer* layer = view.LayerAt(index);
  return layer && IsVisibleAtScale(view, *layer) ? layer : nullptr;
}

// The first shown layer from `from` down to `to` (from >= to) for which
// pick(layer) is true; kNone when none.
template <typename Pick>
int32_t FirstDownwards(const TMapView& view, int32_t from, int32_t to, Pick&& pick) {
  // When `from` is below `to` the loop never runs, so StepByPoint's found - 1 of -1, or found + 1
  // above the top index, returns kNone at once.
  for (int32_t i = from; i >= to; --i)
    if (TLayer* layer = ShownLayer(view, i); layer && pick(*layer)) return i;
  return kNone;
}

int32_t TopIndex(const TMapView& view) { return view.LayerCount() - 1; }

// Selection confined to the current layer (SelectFlags value 4).
int SelectOnCurrentByPoint(TMapView& view, int32_t px, int32_t py, bool next, bool add, int result) {
  const int32_t current = view.GetCurrentLay();
  TLayer* layer = ShownLayer(view, current);
  if (!layer) return result;
  // A label of the edit layer under the point is picked before any object and counts as a change
  // on its own.
  if (current == view.EditLayerIndex() && SelLabelByPt(*layer, px, py)) return 1;
  return SelObjByPt(*layer, px, py, next, add) ? 1 : result;
}

int SelectFirstByPoint(TMapView& view, int32_t px, int32_t py, bool add, int result) {
  for (int32_t i = TopIndex(view); i >= 0; --i) {
    TLayer* layer = ShownLayer(view, i);
    if (!layer) continue;
    if (i == view.EditLayerIndex() && SelLabelByPt(*layer, px, py)) return 1;
    if (!SelObjByPt(*layer, px, py, 0, add)) continue;
    result = 1;
    // Bit 2 goes on through the lower layers, so one click can select in several layers, and the
    // current layer stays as it was.
    if (Flags(view) & kThroughAllLayers) continue;
    SelectLayerOnHit(view, i);
    break;
  }
  return result;
}

// Steps from the selected object under the point to the next one below it:
// on in its layer, then the layers below, then from the top, then round to
// the start of its layer again.
int StepByPoint(TMapView& view, int32_t px, int32_t py, bool add, int result) {
  int32_t position = kNone;
  const int32_t found = FirstDownwards(view, TopIndex(view), 0, [&](TLayer& layer) {
    position = FindSelObjByPt(layer, px, py);
    return position >= 0;
  });
  if (!add) ClearSelection(view);
  const auto selectsUnlimited = [&](TLayer& layer) { return SelNextObjByPt(layer, px, py, kNone, kNone) != 0; };
  int32_t selected = kNone;
  if (found == kNone) {
    selected = FirstDownwards(view, TopIndex(view), 0, selectsUnlimited);
  } else {
    // With add, the objects under the point in the found layer and in every layer below it are
    // unselected; the pick returns false, so the walk never stops early.
    if (add) FirstDownwards(view, found, 0, [&](TLayer& layer) {
        UnselObjsByPt(layer, px, py);
        return false;
      });
    TLayer& home = *view.LayerAt(found);
    // With layers 0 to 3, found 2 and position 5, the search runs layer 2 from position 5, then
    // layers 1 and 0, then layer 3, and last layer 2 bounded by position 4.
    if (SelNextObjByPt(home, px, py, position, kNone)) selected = found;
    if (selected == kNone) selected = FirstDownwards(view, found - 1, 0, selectsUnlimited);
    if (selected == kNone) selected = FirstDownwards(view, TopIndex(view), found + 1, selectsUnlimited);
    if (selected == kNone && SelNextObjByPt(home, px, py, kNone, position - 1)) selected = found;
  }
  if (selected == kNone) return result;
  if (!(Flags(view) & kThroughAllLayers)) SelectLayerOnHit(view, selected);
  return 1;
}

}  // namespace

int ClearSelection(TMapView& view) {
  // On an empty list the current index is -1, LayerAt gives null, and the result is 0.
  if (Flags(view) & kCurrentLayerOnly) {
    TLayer* layer = view.LayerAt(view.GetCurrentLay());
    return layer ? layer->ClearSelection() : 0;
  }
  int result = 0;
  // The loop does not stop at the first layer that had a selection, so every layer is cleared.
  for (int32_t i = 0; i < view.LayerCount(); ++i)
    if (view.LayerAt(i)->ClearSelection()) result = 1;
  return result;
}

int SelectByPoint(TMapView& view, int32_t px, int32_t py, bool next, bool add) {
  const int result = (!next && !add) ? ClearSelection(view) : 0;
  if (Flags(view) & kCurrentLayerOnly) return SelectOnCurrentByPoint(view, px, py, next, add, result);
  return next ? StepByPoint(view, px, py, add, result) : SelectFirstByPoint(view, px, py, add, result);
}

int SelObjByPt(TMapView& view, double x, double y, bool add, bool next) {
  // The parameters arrive as add, next and are passed on as next, add.
  const PvPoint pixel = view.Transform().ToPixel(x, y);
  return SelectByPoint(view, pixel.x, pixel.y, next, add);
}

int SelectByDragRect(TMapView& view, bool add) {
  const int result = add ? 0 : ClearSelection(view);
  const int addFlag = add ? 1 : 0;
  if (Flags(view) & kCurrentLayerOnly) {
    TLayer* layer = ShownLayer(view, view.GetCurrentLay());
    return layer && SelObjByDragRect(*layer, addFlag) ? 1 : result;
  }
  if (Flags(view) & kThroughAllLayers) {
    int any = result;
    for (int32_t i = 0; i < view.LayerCount(); ++i)
      if (TLayer* layer = ShownLayer(view, i); layer && SelObjByDragRect(*layer, addFlag)) any = 1;
    return any;
  }
  const int32_t hit =
      FirstDownwards(view, TopIndex(view), 0, [&](TLayer& layer) { return SelObjByDragRect(layer, addFlag) != 0; });
  if (hit == kNone) return result;
  SelectLayerOnHit(view, hit);
  return 1;
}

void SelectLayerOnHit(TMapView& view, int32_t index) {
  if (index == view.GetCurrentLay()) return;
  if (view.Mode() == mouse::kInfo && view.Options().InfoSetsCurrent == 0) return;
  view.SetCurrentLay(index);
}

}  // namespace polvex
