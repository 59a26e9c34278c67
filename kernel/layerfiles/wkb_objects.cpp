/*
 * Turns a parsed WKB geometry into a new layer object, or into the new shape of an existing one.
 * Parts without points are dropped first, and the WKB kind picks the object type. The first part
 * creates the object, and the rest are set by their index; region parts carry their hole flag.
 */
#include "kernel/layerfiles/wkb_objects.h"

#include "kernel/model/selection/hit_index.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_parts.h"

namespace polvex {
namespace {

bool IsPolygonKind(uint32_t type) { return type == kWkbPolygon || type == kWkbMultiPolygon; }
bool IsLineKind(uint32_t type) { return type == kWkbLineString || type == kWkbMultiLineString; }

int32_t Count(const WkbPart& part) { return static_cast<int32_t>(part.points.size()); }

// The parts that hold points, in order; the first ring always counts as outer.
std::vector<const WkbPart*> UsableParts(const WkbGeometry& geometry) {
  std::vector<const WkbPart*> parts;
  for (const WkbPart& part : geometry.parts)
    if (!part.points.empty()) parts.push_back(&part);
  return parts;
}

// Appends the parts after the first to the object; false when one is refused.
bool AppendParts(TLayer& layer, int32_t id, const std::vector<const WkbPart*>& parts, size_t from,
                 bool withHoles) {
  bool all = true;
  for (size_t i = from; i < parts.size(); ++i) {
    const WkbPart& part = *parts[i];
    // The index is the position among usable parts, so skipped empty parts leave no gaps.
    const int32_t index = static_cast<int32_t>(i);
    const int ok = withHoles ? SetVertexObjAdv(layer, id, index, part.points.data(), Count(part), part.hole)
                             : SetVertexObj(layer, id, index, part.points.data(), Count(part));
    // A refused part does not stop the loop; later parts are still set.
    all = all && ok != 0;
  }
  return all;
}

}  // namespace

int32_t CreateObjFromWkb(TLayer& layer, const WkbGeometry& geometry, int32_t arcPoints) {
  const std::vector<const WkbPart*> parts = UsableParts(geometry);
  if (parts.empty()) return -1;
  int32_t type = 0;
  if (geometry.type == kWkbPoint)
    type = FT_SYMBOL;
  else if (IsLineKind(geometry.type))
    type = FT_POLYLINE;
  else if (IsPolygonKind(geometry.type))
    type = FT_REGION;
  else
    return -1;
  const int32_t id = CreateObjFromPoints(layer, parts[0]->points.data(), Count(*parts[0]), type, arcPoints);
  // A point uses only its first part.
  if (id < 0 || type == FT_SYMBOL) return id;
  // Append failures are not reported here; the created id is returned either way.
  AppendParts(layer, id, parts, 1, type == FT_REGION);
  return id;
}

int32_t UpdateObjFromWkb(TLayer& layer, int32_t id, const WkbGeometry& geometry) {
  TFeatureM* object = layer.GetObjById(id);
  if (!object) return 0;
  const std::vector<const WkbPart*> parts = UsableParts(geometry);
  if (parts.empty()) return 0;
  if (geometry.type == kWkbPoint) {
    // Any kind from FT_SYMBOL to FT_BITMAP_SYMBOL may take a point.
    if (object->type < FT_SYMBOL || object->type > FT_BITMAP_SYMBOL) return 0;
    return SetVertexObj(layer, id, 0, parts[0]->points.data(), 1) ? 1 : 0;
  }
  if (IsLineKind(geometry.type)) {
    if (object->type != FT_POLYLINE && object->type != FT_ARC) return 0;
    object->type = FT_POLYLINE;
    NoteObjectsChanged(layer);
    // Old parts beyond the new count are cut off, and the rest are overwritten from index 0 up.
    if (object->parts.size() > parts.size()) object->parts.resize(parts.size());
    return AppendParts(layer, id, parts, 0, false) ? 1 : 0;
  }
  if (IsPolygonKind(geometry.type)) {
    if (!IsAreaType(object->type)) return 0;
    object->type = FT_REGION;
    NoteObjectsChanged(layer);
    // Region parts are rebuilt from nothing, and the first rebuilt part is then marked outer
    // whatever its flag.
    object->parts.clear();
    AppendParts(layer, id, parts, 0, true);
    object->parts.front().hole = 0;
    // Areas give the id, not 1, whatever the parts' results were.
    return id;
  }
  return 0;
}

}  // namespace polvex
