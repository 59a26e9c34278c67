/*
 * Keeps a layer's selection through TLayer::MarkObjSelected and ends node editing when SelectObj
 * leaves the node-edited object unselected. The selection look depends on both the view's select
 * flags and the layer's parameter, and ApplySelectionLook re-resolves an object's drawing records
 * with or without it. Lookups by id go through the layer; lookups by user id need the layer's
 * user-id cache, filled on demand.
 */
#include "kernel/model/selection/selection.h"

#include "kernel/model/layer.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/objects/user_ids.h"
#include "kernel/model/layer/view_services.h"

namespace polvex {

namespace {
// The SelectFlags value that shows selected objects in their selection look.
constexpr uint32_t kSelectFlagStyled = 1;
}  // namespace

bool ShowsSelectionLook(const TLayer& layer) {
  // Both the view flag and the layer setting must be on.
  return (ViewSelectFlags(layer.View()) & kSelectFlagStyled) != 0 && layer.Param().selectionStyled != 0;
}

void ApplySelectionLook(TLayer& layer, TFeatureM& object, bool overlay) {
  UpdateObjDrawStyle(layer, object, overlay ? 1 : 0);
}

void SelectObj(TLayer& layer, TFeatureM& object, int select) {
  layer.MarkObjSelected(object, select ? 1 : 0);
  // Checked after marking, so only an unselect of the node-edited object ends node editing.
  if (layer.NodeEdit().editObj == &object && !object.selected) SetEditNodeMode(layer, -1, 0);
}

int SetSelectObj(TLayer& layer, int32_t objectId, int select) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return 0;
  SelectObj(layer, *object, select);
  return 1;
}

int ToggleSelObj(TLayer& layer, TFeatureM& object, int toggle) {
  layer.MarkObjSelected(object, (toggle && object.selected) ? 0 : 1);
  return 1;
}

int UnselectObj(TLayer& layer, TFeatureM& object) {
  if (!object.selected) return 0;
  layer.MarkObjSelected(object, 0);
  return 1;
}

void RefreshSelStyles(TLayer& layer) {
  // The same look decision applies to every selected object.
  for (TFeatureM* object : layer.Content().selection) ApplySelectionLook(layer, *object, ShowsSelectionLook(layer));
}

void SelVisualObj(TLayer& layer, int32_t objectId, int on) {
  if (TFeatureM* object = layer.GetObjById(objectId)) ApplySelectionLook(layer, *object, on != 0);
}

int IsSelectObj(TLayer& layer, int32_t objectId) {
  const TFeatureM* object = layer.GetObjById(objectId);
  return (object && object->selected) ? 1 : 0;
}

int SetSelectUIObj(TLayer& layer, int32_t uiId, int select) {
  // The cache is filled only when marked invalid; a failed fill gives 0 with nothing changed.
  if (!layer.Content().uiCacheValid && !FillUICache(layer)) return 0;
  int found = 0;
  // The whole list is walked, so every object sharing the user id is affected, not only the first.
  for (const auto& object : layer.Content().objects) {
    if (object->uiId != uiId) continue;
    SelectObj(layer, *object, select);
    found = 1;
  }
  return found;
}

int GetSelExtent(const TLayer& layer, TRectD& out) {
  TRectD box = EmptyRectD();
  bool any = false;
  for (const TFeatureM* object : layer.Content().selection) {
    if (object->type == FT_NONE) continue;
    // A point object adds only its first vertex; one without points adds nothing and does not
    // count.
    if (IsPointType(object->type)) {
      if (object->parts.empty() || object->parts.front().points.empty()) continue;
      const TPointD p = object->parts.front().points.front();
      WidenRectD(box, p.x, p.y);
    } else {
      // E.g. a point at (2, 3) and a box from (0, 0) to (1, 1) give (0, 0) to (2, 3).
      WidenRectD(box, object->box);
    }
    any = true;
  }
  // out is left untouched when no object counted.
  if (!any) return 0;
  out = box;
  return 1;
}

}  // namespace polvex
