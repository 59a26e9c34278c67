// Events around changes of objects, and boxes refreshed after a change.
#include "kernel/model/layer/edit_events.h"

#include "kernel/model/selection/hit_index.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/model/layer/view_services.h"

namespace polvex {

namespace {

// Returns whether the view's event mask has the option bit. Only when it does, it sets the view's
// additional event parameter to the layer id, before the caller sends the event.
bool Asked(const TLayer& layer, uint32_t option) {
  const uint32_t mask = static_cast<uint32_t>(ViewEventMask(layer.View()));
  if (!(mask & option)) return false;
  SetViewAddEventParam(layer.View(), layer.GetLayId());
  return true;
}

}  // namespace

void SendChangeEvent(TLayer& layer, int32_t code, int32_t objectId) {
  if (Asked(layer, kEventChanges)) SendViewEvent(layer.View(), code, objectId);
}

void DeleteWithEvents(TLayer& layer, TFeatureM& object, bool keep) {
  const int32_t objectId = object.id;
  if (Asked(layer, kEventDeletions)) SendViewEvent(layer.View(), EV_OBJECT_DELETING, objectId);
  // The host may have deleted it from its callback already.
  if (TFeatureM* still = layer.FindObjById(objectId)) layer.DeleteFea(still, keep ? 1 : 0);
  if (Asked(layer, kEventDeletions)) SendViewEvent(layer.View(), EV_OBJECT_DELETED, -1);
}

void RefreshObjectBoxes(TLayer& layer, TFeatureM& object) {
  NoteObjectsChanged(layer);
  // Part boxes come first because the object box is built from them. An object without parts keeps
  // its old box.
  for (TPartM& part : object.parts) part.box = GetPartRect(part);
  if (!object.parts.empty()) object.box = GetRectParts(layer, object.parts);
  if (object.Extras().picture) PlacePictureOnRect(*object.EditExtras().picture, object.box);
  UpdateMaxParts(layer, object.partCount());
  UpdateMaxVertices(layer, object.vertexCount());
  // The last argument 1 widens the layer extent instead of replacing it.
  layer.SetLayExtentAdv(object.box.xmin, object.box.ymin, object.box.xmax, object.box.ymax, 1);
}

void MakeEditable(TLayer& layer, TFeatureM& object) {
  NoteObjectsChanged(layer);
  // Node editing turns arcs into polylines and rectangles or ellipses into regions, so their
  // points are edited directly.
  if (object.type == FT_ARC) object.type = FT_POLYLINE;
  if (object.type == FT_RECTANGLE || object.type == FT_ELLIPSE) object.type = FT_REGION;
}

}  // namespace polvex
