// Questions about one object found by id: type, parts and vertices, box,
// lengths, areas, ring direction, distances and touching.
#include "kernel/model/objects/object_queries.h"

#include <algorithm>

#include "kernel/model/geometry/geometry_objects.h"
#include "kernel/model/layer.h"

namespace polvex {

namespace {

// Null for a missing object or a part outside 0..partCount-1, so callers need one check for both
// cases.
const TPartM* PartOf(const TFeatureM* object, int32_t part) {
  if (!object || part < 0 || part >= object->partCount()) return nullptr;
  return &object->parts[part];
}

}  // namespace

// The type code becomes a single bit that callers can test against masks of several types; for
// example, type 3 gives 8. Codes outside 0..30 give -1, because a shift by 31 or more leaves the
// int32 range.
int32_t GetTypeObj(TLayer& layer, int32_t objectId) {
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object || object->type < 0 || object->type > 30) return -1;
  return int32_t{1} << object->type;
}

// The raw code, with no range check; -1 only for an unknown id.
int32_t GetTypeCodeObj(TLayer& layer, int32_t objectId) {
  const TFeatureM* object = layer.GetObjById(objectId);
  return object ? object->type : -1;
}

int32_t GetNumPartsObj(TLayer& layer, int32_t objectId) {
  const TFeatureM* object = layer.GetObjById(objectId);
  return object ? object->partCount() : -1;
}

int32_t GetNumVertexObj(TLayer& layer, int32_t objectId, int32_t part) {
  const TPartM* p = PartOf(layer.GetObjById(objectId), part);
  return p ? p->count() : -1;
}

int GetVertexObj(TLayer& layer, int32_t objectId, int32_t part, TPointD* out) {
  return GetVertexObjAdv(layer, objectId, part, out, nullptr);
}

// Nothing checks the size of out, which needs room for GetNumVertexObj points. The hole flag is
// written only when a pointer is given.
int GetVertexObjAdv(TLayer& layer, int32_t objectId, int32_t part, TPointD* out, int32_t* hole) {
  const TPartM* p = PartOf(layer.GetObjById(objectId), part);
  if (!p || !out) return 0;
  std::copy(p->points.begin(), p->points.end(), out);
  if (hole) *hole = p->hole;
  return 1;
}

int GetRectObj(TLayer& layer, int32_t objectId, TRectD& box) {
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return 0;
  box = object->box;
  return 1;
}

int GetRectObj(TLayer& layer, int32_t objectId, double& xmin, double& ymin, double& xmax, double& ymax) {
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return 0;
  xmin = object->box.xmin;
  ymin = object->box.ymin;
  xmax = object->box.xmax;
  ymax = object->box.ymax;
  return 1;
}

// The first object with more than one part ends the walk with 0; an empty layer gives 1.
int TestSimplicityObjs(const TLayer& layer) {
  for (const auto& object : layer.Content().objects)
    if (object->partCount() > 1) return 0;
  return 1;
}

// --- measures ---

double GetLengthPartObj(TLayer& layer, int32_t objectId, int32_t part) {
  // An unknown id gives 0.0, the same value a zero-length part gives.
  const TFeatureM* object = layer.GetObjById(objectId);
  return object ? PartLength(*object, part) : 0.0;
}

double GetLengthObj(TLayer& layer, int32_t objectId) {
  const TFeatureM* object = layer.GetObjById(objectId);
  return object ? ObjLength(*object) : 0.0;
}

// 0.0 for an unknown id or a part outside the object; otherwise the part's RingArea2 value as it
// stands.
double GetConturDirection(TLayer& layer, int32_t objectId, int32_t part) {
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object || part < 0 || part >= object->partCount()) return 0.0;
  return RingArea2(object->parts[part]);
}

double GetSquareObj(TLayer& layer, int32_t objectId) {
  const TFeatureM* object = layer.GetObjById(objectId);
  return object ? ObjArea(*object) : 0.0;
}

// An unknown id gives kGeoInfinity, so a missing object compares as farther than any real
// distance.
double GetDistanceToObj(TLayer& layer, int32_t objectId, double x, double y) {
  const TFeatureM* object = layer.GetObjById(objectId);
  return object ? DistToObj(*object, {x, y}) : kGeoInfinity;
}

double GetDistanceToObjAdv(TLayer& layer, int32_t objectId, double x, double y, double& nearestX,
                           double& nearestY) {
  // For an unknown id, nearestX and nearestY are left untouched.
  const TFeatureM* object = layer.GetObjById(objectId);
  return object ? DistToObjAdv({x, y}, *object, nearestX, nearestY) : kGeoInfinity;
}

// 0 when either id is unknown. FindObjById neither reads nor writes the lookup cache.
int TouchBoundObj(TLayer& layer, int32_t firstId, int32_t secondId, double tolerance) {
  // Looked up one after the other: the lookup cache holds one object.
  const TFeatureM* first = layer.FindObjById(firstId);
  const TFeatureM* second = layer.FindObjById(secondId);
  return (first && second) ? ObjectsTouch(*first, *second, tolerance) : 0;
}

}  // namespace polvex
