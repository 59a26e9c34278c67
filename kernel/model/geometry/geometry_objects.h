#pragma once
// Geometry over map objects: lengths, areas, distances, inside tests, touching.
#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry.h"

namespace polvex {

double RingArea2(const TPartM& part);
// Area with holes subtracted, whatever the rings' directions; 0 for non-area types.
double ObjArea(const TFeatureM& object);
double PartLength(const TFeatureM& object, int partIndex);
double ObjLength(const TFeatureM& object);
// The point inside an area object, holes excluded (the innermost ring decides).
int PointInAreaObj(double x, double y, const TFeatureM& object);
// Distance to the outline; negative inside an area object; 1e308 without segments.
double DistToObj(const TFeatureM& object, TPointD point);
double DistToObjAdv(TPointD point, const TFeatureM& object, double& nearestX, double& nearestY);
int ObjectsTouch(const TFeatureM& a, const TFeatureM& b, double tol);

}  // namespace polvex
