// Measures of one object found by id: lengths, areas, ring direction,
// distances and touching.
#include "kernel/model/geometry_objects.h"
#include "kernel/model/layer.h"

namespace polvex {

// A missing object gives 0.0, the same as a zero length.
double TLayer::GetLengthPartObj(int32_t objectId, int32_t part) {
  const TFeatureM* object = GetObjById(objectId);
  return object ? PartLength(*object, part) : 0.0;
}

double TLayer::GetLengthObj(int32_t objectId) {
  const TFeatureM* object = GetObjById(objectId);
  return object ? ObjLength(*object) : 0.0;
}

// Returns the part's RingArea2 value, and 0.0 for a missing object or a part index out of range.
double TLayer::GetConturDirection(int32_t objectId, int32_t part) {
  const TFeatureM* object = GetObjById(objectId);
  if (!object || part < 0 || part >= object->partCount()) return 0.0;
  return RingArea2(object->parts[part]);
}

// A missing object gives 0.0, the same as a zero area.
double TLayer::GetSquareObj(int32_t objectId) {
  const TFeatureM* object = GetObjById(objectId);
  return object ? ObjArea(*object) : 0.0;
}

// A missing object gives kGeoInfinity rather than 0.
double TLayer::GetDistanceToObj(int32_t objectId, double x, double y) {
  const TFeatureM* object = GetObjById(objectId);
  return object ? DistToObj(*object, {x, y}) : kGeoInfinity;
}

// For a missing object, nearestX and nearestY are left as the caller set them.
double TLayer::GetDistanceToObjAdv(int32_t objectId, double x, double y, double& nearestX,
                                   double& nearestY) {
  const TFeatureM* object = GetObjById(objectId);
  return object ? DistToObjAdv({x, y}, *object, nearestX, nearestY) : kGeoInfinity;
}

// Returns 0 when either id is not found.
int TLayer::TouchBoundObj(int32_t firstId, int32_t secondId, double tolerance) {
  // Looked up one after the other: the lookup cache holds one object.
  const TFeatureM* first = FindObjById(firstId);
  const TFeatureM* second = FindObjById(secondId);
  return (first && second) ? ObjectsTouch(*first, *second, tolerance) : 0;
}

}  // namespace polvex
