// Node editing: its start and end, the clicks, node insertion and deletion.
#include "kernel/model/selection/node_editing.h"

#include "kernel/model/layer/edit_events.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/selection/hit_test.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/model/layer/view_services.h"

namespace polvex {

namespace {

// The layer's interaction bit that NodeEditClick checks; without it, a click ends node editing.
constexpr uint32_t kNodeEditAllowed = 8;

// The node-edited object with a valid current part; null otherwise.
TPartM* CurrentPart(TLayer& layer) {
  TFeatureM* object = layer.NodeEdit().editObj;
  // An out-of-range part or vertex gives null, and InsertNode and DeleteNode then refuse instead
  // of indexing past the arrays.
  if (!object || layer.NodeEdit().editPart < 0 || layer.NodeEdit().editPart >= object->partCount()) return nullptr;
  TPartM& part = object->parts[layer.NodeEdit().editPart];
  if (layer.NodeEdit().editVertex < 0 || layer.NodeEdit().editVertex >= part.count()) return nullptr;
  return &part;
}

void EndNodeEditWithEvent(TLayer& layer) {
  // The pointer is cleared before the event, so a handler of the event already finds no edited
  // object.
  layer.NodeEdit().editObj = nullptr;
  SendViewEvent(layer.View(), EV_NODE_EDIT, 0);
}

// Removes vertex j of a part of more than two points.
void RemoveVertex(TLayer& layer, TFeatureM& object, TPartM& part) {
  const int32_t j = layer.NodeEdit().editVertex;
  const bool area = IsAreaType(object.type);
  // The closing vertex of a ring is the first one.
  const int32_t at = (area && j == part.count() - 1) ? 0 : j;
  part.points.erase(part.points.begin() + at);
  // vertices3D holds three doubles (x, y, z) per point and is kept in step with points.
  if (!part.vertices3D.empty()) part.vertices3D.erase(part.vertices3D.begin() + 3 * at, part.vertices3D.begin() + 3 * at + 3);
  if (area && at == 0) {
    part.points.back() = part.points.front();
    if (!part.vertices3D.empty())
      std::copy(part.vertices3D.begin(), part.vertices3D.begin() + 3, part.vertices3D.end() - 3);
  }
  // The current vertex becomes the one before the removed point, or 0 when the first point was
  // removed.
  if (at > 0) layer.NodeEdit().editVertex = at - 1;
  else layer.NodeEdit().editVertex = 0;
  // A ring of three points or fewer, meaning two distinct vertices and the closing one, encloses
  // nothing. The part is deleted when other parts remain; otherwise the object becomes a polyline,
  // and the type change is noted so that the hit index is dropped.
  if (area && part.count() <= 3) {
    if (object.partCount() > 1) {
      DeletePart(object, layer.NodeEdit().editPart);
      layer.NodeEdit().editPart = 0;
      layer.NodeEdit().editVertex = 0;
    } else {
      object.type = FT_POLYLINE;
      NoteObjectsChanged(layer);
    }
  }
}

}  // namespace

// Converts the pixel to map coordinates and tests the selection from its last entry back,
// returning the first shown object that is hit. segmentHit is reset first, so only this call, with
// record, can set it.
TFeatureM* SelectedObjUnder(TLayer& layer, int32_t x, int32_t y, bool record) {
  const TPointD at = ViewWindowTransform(layer.View()).ToMap(x, y);
  layer.NodeEdit().segmentHit = 0;
  const TSelectionList selected = layer.Content().selection;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    if ((*it)->state == 0 && HitTestObj(layer, **it, record ? 1 : 0, at.x, at.y)) return *it;
  return nullptr;
}

// Turning off sends the end event only when editing was on, and returns 1. Turning on falls back
// to the sole selected object when the id is -1, unknown or names a hidden object, and returns 0
// unless exactly one object is selected. The chosen object then becomes the only selection, at
// part 0 and vertex 0.
int SetEditNodeMode(TLayer& layer, int32_t objectId, int on) {
  if (!on) {
    if (layer.NodeEdit().editObj) EndNodeEditWithEvent(layer);
    return 1;
  }
  TFeatureM* object = objectId != -1 ? layer.GetObjById(objectId) : nullptr;
  if (!object || object->state != 0) {
    if (layer.Content().selection.size() != 1) return 0;
    object = layer.Content().selection.front();
  }
  if (!layer.Content().selection.empty()) layer.ClearSelection();
  layer.MarkObjSelected(*object, 1);
  layer.NodeEdit().editObj = object;
  layer.NodeEdit().editPart = 0;
  layer.NodeEdit().editVertex = 0;
  SendViewEvent(layer.View(), EV_NODE_EDIT, 1);
  return 1;
}

// Editing counts only while the edited object is still selected.
int IsEditNode(const TLayer& layer) { return (layer.NodeEdit().editObj && layer.NodeEdit().editObj->selected) ? 1 : 0; }

int CheckEditNode(TLayer& layer) {
  if (layer.NodeEdit().editObj && !layer.NodeEdit().editObj->selected) {
    layer.NodeEdit().editObj = nullptr;
    return 1;
  }
  return 0;
}

void EndStaleNodeEdit(TLayer& layer) {
  // The end event is sent only when CheckEditNode actually cleared a stale edit object.
  if (CheckEditNode(layer)) SendViewEvent(layer.View(), EV_NODE_EDIT, 0);
}

int InsertNode(TLayer& layer, double x, double y) {
  TPartM* part = CurrentPart(layer);
  // The node goes after the current vertex, so that vertex must not be the part's last: with 4
  // points, vertex 3 refuses and vertex 2 inserts at 3.
  if (!part || layer.NodeEdit().editVertex >= part->count() - 1) return 0;
  TFeatureM& object = *layer.NodeEdit().editObj;
  const int32_t objectId = object.id;
  SendChangeEvent(layer, EV_OBJECT_CHANGING, objectId);
  if (layer.NodeEdit().editObj != &object || CurrentPart(layer) != part) return 0;  // changed by the host
  const int32_t at = layer.NodeEdit().editVertex + 1;
  part->points.insert(part->points.begin() + at, TPointD{x, y});
  if (!part->vertices3D.empty()) {
    // The new point takes the z of the vertex it follows.
    const double z = part->vertices3D[3 * layer.NodeEdit().editVertex + 2];
    part->vertices3D.insert(part->vertices3D.begin() + 3 * at, {x, y, z});
  }
  MakeEditable(layer, object);
  RefreshObjectBoxes(layer, object);
  // The inserted point becomes the current vertex for a following insert or delete.
  layer.NodeEdit().editVertex = at;
  SendChangeEvent(layer, EV_OBJECT_CHANGED, objectId);
  return 1;
}

int DeleteNode(TLayer& layer, bool safe) {
  TPartM* part = CurrentPart(layer);
  if (!part) return 0;
  TFeatureM& object = *layer.NodeEdit().editObj;
  // With safe, a lone part is kept when removal would break it: a line of two points, or an area
  // ring of four points or fewer, meaning three distinct vertices plus the closing one.
  if (safe && object.partCount() == 1 &&
      (part->count() <= 2 || (part->count() < 5 && IsAreaType(object.type))))
    return 0;
  const int32_t objectId = object.id;
  // Without safe, deleting from a sole part of two points or fewer deletes the whole object and
  // ends node editing.
  if (part->count() <= 2 && object.partCount() == 1) {
    DeleteWithEvents(layer, object, true);
    EndNodeEditWithEvent(layer);
    return 1;
  }
  SendChangeEvent(layer, EV_OBJECT_CHANGING, objectId);
  if (layer.NodeEdit().editObj != &object || CurrentPart(layer) != part) return 0;  // changed by the host
  MakeEditable(layer, object);
  // A part of two points or fewer in an object with several parts is removed whole, and the
  // current part and vertex reset to 0.
  if (part->count() > 2) {
    RemoveVertex(layer, object, *part);
  } else {
    DeletePart(object, layer.NodeEdit().editPart);
    layer.NodeEdit().editPart = 0;
    layer.NodeEdit().editVertex = 0;
  }
  RefreshObjectBoxes(layer, object);
  SendChangeEvent(layer, EV_OBJECT_CHANGED, objectId);
  return 1;
}

// Returns 0 in every case except an Alt click on a segment of the edited object, which returns
// InsertNode's result.
int NodeEditClick(TLayer& layer, int32_t x, int32_t y, bool ctrl, bool alt) {
  if (!(layer.Param().interaction & kNodeEditAllowed)) {
    SetEditNodeMode(layer, -1, 0);
    return 0;
  }
  // Alt both records the segment under the point and asks for an insertion.
  TFeatureM* object = SelectedObjUnder(layer, x, y, alt);
  if (!object) return 0;
  if (object == layer.NodeEdit().editObj) {
    if (alt && layer.NodeEdit().segmentHit) {
      const TPointD at = ViewWindowTransform(layer.View()).ToMap(x, y);
      return InsertNode(layer, at.x, at.y);
    }
    // A plain click on the object already being edited ends editing; an Alt click that misses a
    // segment leaves editing on.
    if (!alt) EndNodeEditWithEvent(layer);
    return 0;
  }
  if (ctrl || object->type < FT_TEXT) return 0;
  layer.NodeEdit().editObj = object;
  // The previous object's part and vertex are kept when they fit the new object, else reset to 0.
  // The vertex must also be below the part's last point, as InsertNode requires.
  if (layer.NodeEdit().editPart < 0 || layer.NodeEdit().editPart >= object->partCount()) layer.NodeEdit().editPart = 0;
  const int32_t lastVertex = object->partCount() > 0 ? object->parts[layer.NodeEdit().editPart].count() - 1 : 0;
  if (layer.NodeEdit().editVertex < 0 || layer.NodeEdit().editVertex >= lastVertex) layer.NodeEdit().editVertex = 0;
  SendViewEvent(layer.View(), EV_NODE_EDIT, 1);
  return 0;
}

int NodeInsertClick(TLayer& layer, int32_t x, int32_t y) {
  TFeatureM* object = SelectedObjUnder(layer, x, y, true);
  // Hit recording has already set the edit part and vertex to the segment found, so the node goes
  // after that segment's first point.
  if (!object || object != layer.NodeEdit().editObj || !layer.NodeEdit().segmentHit) return 0;
  const TPointD at = ViewWindowTransform(layer.View()).ToMap(x, y);
  return InsertNode(layer, at.x, at.y);
}

}  // namespace polvex
