/*
 * Builds a new layer from part of another. CreateClipLay makes an empty layer with the source's
 * projection and fields, copies its parameters and styles, then walks every source object: an
 * object whose box lies inside the rectangle is cloned whole, and an area that crosses it is
 * intersected with it as polygons. Every added object goes through TakeAttributes, which copies
 * the source object's values and selection styles, clears its selection in the new layer and gives
 * it drawing records of its own.
 */
#include "kernel/view/drawing/clip_layer.h"

#include "kernel/model/geometry/geometry.h"
#include "kernel/model/geometry/gpc_polygon.h"
#include "kernel/model/geometry/gpc_regions.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/layer_names.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/objects/object_copy.h"
#include "kernel/model/geometry/polygon_clip.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"

#include <memory>
#include <string>
#include <vector>

namespace polvex {

namespace {

// RectRelation results: 0 means the box misses the rectangle, 1 that it lies inside; any other
// value is treated as crossing.
constexpr int kApart = 0;
constexpr int kInside = 1;

// The new object takes the source's styles, flags and values; its drawing
// records are this layer's.
void TakeAttributes(TLayer& layer, int32_t id, const TLayer& sourceLayer, const TFeatureM& source, int32_t type) {
  TFeatureM& object = *layer.GetObjById(id);
  // The attributes overwrite the fields of the object already stored in the target, found again by
  // its id.
  CopyObjAttrs(object, source);
  SetSelectionSymbol(layer, object, SelectionSymbol(sourceLayer, source));
  SetSelectionBrush(layer, object, SelectionBrush(sourceLayer, source));
  SetSelectionPen(layer, object, SelectionPen(sourceLayer, source));
  object.type = type;
  NoteObjectsChanged(layer);
  object.selected = 0;  // not in this layer's selection
  SetOwnDrawStyle(layer, object);
}

void CopyWhole(TLayer& target, const TLayer& sourceLayer, const TFeatureM& source) {
  // A negative id from AddObj means the clone was not added, and nothing more is done.
  const int32_t id = target.AddObj(CloneObj(source, true), 1);
  if (id >= 0) TakeAttributes(target, id, sourceLayer, source, source.type);
}

void ClipArea(TLayer& target, const TLayer& sourceLayer, const TFeatureM& source, const PvGpcPolygon& clip) {
  // A source that cannot be turned into a polygon is skipped.
  const GpcPolygonPtr subject = FeaToGPCObj(source);
  if (!subject) return;
  // The intersection with the rectangle; an empty result adds no object.
  const GpcPolygonPtr inside = ClipGPCObjs(GPC_INT, *subject, clip);
  if (!inside || IsEmptyGPCObj(inside.get())) return;
  const int32_t id = SetGPCObj(target, *inside);
  // A clipped area is always stored as a region, whatever its source type.
  if (id >= 0) TakeAttributes(target, id, sourceLayer, source, FT_REGION);
}

void FillClipped(TLayer& target, const TLayer& source, const TRectD& rect) {
  const GpcPolygonPtr clip = RectToGPCObj(rect);
  for (const auto& object : source.Content().objects) {
    const int relation = RectRelation(object->box, rect);
    if (relation == kApart) continue;
    // Crossing objects that are not areas are left out.
    if (relation == kInside) CopyWhole(target, source, *object);
    else if (IsAreaType(object->type) && clip) ClipArea(target, source, *object, *clip);
  }
}

}  // namespace

int32_t CreateClipLay(TMapView& view, int32_t index, const TRectD& clip) {
  TLayer* source = view.LayerAt(index);
  if (!source) return -1;
  int32_t zone = 0, kind = 0, units = 0;
  // Without a source projection the kind, zone and units stay 0.
  if (source->Source().srcProj) {
    kind = ProjKindOf(*source->Source().srcProj, zone);
    units = source->Source().srcProj->unitCode;
  }
  // The source's field list is copied by value before the new layer is made.
  const std::vector<field_DB_struct> fields = source->Content().fields;
  const std::string name = MakeCloneName(GetLayName(*source), "Clone");
  const int32_t id = CreateLay(view, name, clip, kind, zone, units, fields);
  if (id < 0) return -1;
  // The list may have grown: the source is looked up again.
  source = view.LayerAt(index);
  // The new layer is found through its id, since its index is not returned.
  TLayer& target = *view.LayerAt(view.GetLayIndexById(id));
  target.Param() = source->Param();
  CopyStyles(target, *source);
  target.Source().inWorkProj = source->Source().inWorkProj;
  // Objects are added last, after the parameters and styles they draw with are in place.
  FillClipped(target, *source, clip);
  return id;
}

}  // namespace polvex
