// Node editing: its start and end, the clicks, node insertion and deletion.
#include "kernel/model/node_editing.h"

#include "kernel/model/edit_events.h"
#include "kernel/model/hit_test.h"
#include "kernel/model/layer.h"
#include "kernel/model/object_parts.h"
#include "kernel/model/view_services.h"

namespace polvex {

namespace {

// Bit of the layer's interaction parameter that NodeEditClick tests; while it is clear, a click
// only ends node editing.
constexpr uint32_t kNodeEditAllowed = 8;

// The node-edited object with a valid current part; null otherwise.
TPartM* CurrentPart(TLayer& layer) {
  TFeatureM* object = layer.editObj;
  if (!object || layer.editPart < 0 || layer.editPart >= object->partCount()) return nullptr;
  TPartM& part = object->parts[layer.editPart];
  if (layer.editVertex < 0 || layer.editVertex >= part.count()) return nullptr;
  return &part;
}

// The edited object is cleared before EV_NODE_EDIT with 0 is sent, so a handler of that event
// already finds editing ended.
void EndNodeEditWithEvent(TLayer& layer) {
  layer.editObj = nullptr;
  SendViewEvent(layer.view, EV_NODE_EDIT, 0);
}

// Removes vertex j of a part of more than two points.
void RemoveVertex(TLayer& layer, TFeatureM& object, TPartM& part) {
  const int32_t j = layer.editVertex;
  const bool area = IsAreaType(object.type);
  // The closing vertex of a ring is the first one.
  const int32_t at = (area && j == part.count() - 1) ? 0 : j;
  part.points.erase(part.points.begin() + at);
  if (!part.vertices3D.empty()) part.vertices3D.erase(part.vertices3D.begin() + 3 * at, part.vertices3D.begin() + 3 * at + 3);
  // Removing a ring's first vertex leaves a stale closing copy, so the last point and its 3-D
  // triple are set to the new first: A B C D A becomes B C D A, then B C D B.
  if (area && at == 0) {
    part.points.back() = part.points.front();
    if (!part.vertices3D.empty())
      std::copy(part.vertices3D.begin(), part.vertices3D.begin() + 3, part.vertices3D.end() - 3);
  }
  if (at > 0) layer.editVertex = at - 1;
  else layer.editVertex = 0;
  // An area part of three points or fewer, such as B C B, closes no area: among other parts it is
  // deleted and editing restarts at part 0, vertex 0; alone, the object becomes a polyline.
  if (area && part.count() <= 3) {
    if (object.partCount() > 1) {
      DeletePart(object, layer.editPart);
      layer.editPart = 0;
      layer.editVertex = 0;
    } else {
      object.type = FT_POLYLINE;
    }
  }
}

}  // namespace

// Walks a copy of the selection from its last item back, returning the first object with state 0
// that the hit test finds; segmentHit is cleared first so no earlier value survives.
TFeatureM* SelectedObjUnder(TLayer& layer, int32_t x, int32_t y, bool record) {
  const TPointD at = ViewWindowTransform(layer.view).ToMap(x, y);
  layer.segmentHit = 0;
  const TSelectionList selected = layer.selection;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    if ((*it)->state == 0 && HitTestObj(layer, **it, record ? 1 : 0, at.x, at.y)) return *it;
  return nullptr;
}

// Turning off always returns 1. Turning on takes objectId's object, or the only selected one when
// it is missing or its state is not 0; it becomes the sole selection at part 0, vertex 0.
int SetEditNodeMode(TLayer& layer, int32_t objectId, int on) {
  if (!on) {
    if (layer.editObj) EndNodeEditWithEvent(layer);
    return 1;
  }
  TFeatureM* object = objectId != -1 ? layer.GetObjById(objectId) : nullptr;
  if (!object || object->state != 0) {
    if (layer.selection.size() != 1) return 0;
    object = layer.selection.front();
  }
  if (!layer.selection.empty()) layer.ClearSelection();
  layer.MarkObjSelected(*object, 1);
  layer.editObj = object;
  layer.editPart = 0;
  layer.editVertex = 0;
  SendViewEvent(layer.view, EV_NODE_EDIT, 1);
  return 1;
}

int IsEditNode(const TLayer& layer) { return (layer.editObj && layer.editObj->selected) ? 1 : 0; }

int CheckEditNode(TLayer& layer) {
  if (layer.editObj && !layer.editObj->selected) {
    layer.editObj = nullptr;
    return 1;
  }
  return 0;
}

void EndStaleNodeEdit(TLayer& layer) {
  if (CheckEditNode(layer)) SendViewEvent(layer.view, EV_NODE_EDIT, 0);
}

// Inserts after the current vertex, which must not be the part's last, copying its z. With P0 P1
// P2 and vertex 1 current, Q goes to index 2, giving P0 P1 Q P2, and becomes current.
int InsertNode(TLayer& layer, double x, double y) {
  TPartM* part = CurrentPart(layer);
  if (!part || layer.editVertex >= part->count() - 1) return 0;
  TFeatureM& object = *layer.editObj;
  const int32_t objectId = object.id;
  SendChangeEvent(layer, EV_OBJECT_CHANGING, objectId);
  if (layer.editObj != &object || CurrentPart(layer) != part) return 0;  // changed by the host
  const int32_t at = layer.editVertex + 1;
  part->points.insert(part->points.begin() + at, TPointD{x, y});
  if (!part->vertices3D.empty()) {
    const double z = part->vertices3D[3 * layer.editVertex + 2];
    part->vertices3D.insert(part->vertices3D.begin() + 3 * at, {x, y, z});
  }
  MakeEditable(object);
  RefreshObjectBoxes(layer, object);
  layer.editVertex = at;
  SendChangeEvent(layer, EV_OBJECT_CHANGED, objectId);
  return 1;
}

// With safe set, a lone part of two points or fewer, or an area part of fewer than five, is kept.
// Otherwise such a lone part deletes the whole object and ends editing; among other parts it is
// deleted alone.
int DeleteNode(TLayer& layer, bool safe) {
  TPartM* part = CurrentPart(layer);
  if (!part) return 0;
  TFeatureM& object = *layer.editObj;
  if (safe && object.partCount() == 1 &&
      (part->count() <= 2 || (part->count() < 5 && IsAreaType(object.type))))
    return 0;
  const int32_t objectId = object.id;
  if (part->count() <= 2 && object.partCount() == 1) {
    DeleteWithEvents(layer, object, true);
    EndNodeEditWithEvent(layer);
    return 1;
  }
  SendChangeEvent(layer, EV_OBJECT_CHANGING, objectId);
  if (layer.editObj != &object || CurrentPart(layer) != part) return 0;  // changed by the host
  MakeEditable(object);
  if (part->count() > 2) {
    RemoveVertex(layer, object, *part);
  } else {
    DeletePart(object, layer.editPart);
    layer.editPart = 0;
    layer.editVertex = 0;
  }
  RefreshObjectBoxes(layer, object);
  SendChangeEvent(layer, EV_OBJECT_CHANGED, objectId);
  return 1;
}

// Returns 1 only when a node was inserted. On the edited object, alt on a segment inserts and no
// alt ends editing; another selected object, without ctrl and of type FT_TEXT or above, becomes
// the edited one.
int NodeEditClick(TLayer& layer, int32_t x, int32_t y, bool ctrl, bool alt) {
  if (!(layer.Param().interaction & kNodeEditAllowed)) {
    SetEditNodeMode(layer, -1, 0);
    return 0;
  }
  TFeatureM* object = SelectedObjUnder(layer, x, y, alt);
  if (!object) return 0;
  if (object == layer.editObj) {
    if (alt && layer.segmentHit) {
      const TPointD at = ViewWindowTransform(layer.view).ToMap(x, y);
      return InsertNode(layer, at.x, at.y);
    }
    if (!alt) EndNodeEditWithEvent(layer);
    return 0;
  }
  if (ctrl || object->type < FT_TEXT) return 0;
  layer.editObj = object;
  if (layer.editPart < 0 || layer.editPart >= object->partCount()) layer.editPart = 0;
  const int32_t lastVertex = object->partCount() > 0 ? object->parts[layer.editPart].count() - 1 : 0;
  // Part and vertex indices carry over from the earlier object only in range; the vertex is kept
  // only below the part's last index, so with 4 points vertex 3 resets to 0.
  if (layer.editVertex < 0 || layer.editVertex >= lastVertex) layer.editVertex = 0;
  SendViewEvent(layer.view, EV_NODE_EDIT, 1);
  return 0;
}

// Inserts only when the hit is a segment of the object already node-edited; any other click
// returns 0.
int NodeInsertClick(TLayer& layer, int32_t x, int32_t y) {
  TFeatureM* object = SelectedObjUnder(layer, x, y, true);
  if (!object || object != layer.editObj || !layer.segmentHit) return 0;
  const TPointD at = ViewWindowTransform(layer.view).ToMap(x, y);
  return InsertNode(layer, at.x, at.y);
}

}  // namespace polvex
