#pragma once
// Setting the parts of a layer's objects from plane points or 3-D vertices.
// Every setter widens the object's box, the layer's extent and its largest
// vertex and part counts.
#include <cstdint>

#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// A count of 0 or less deletes the part (when the object keeps another one) and gives 0.
int SetVertexObj(TLayer& layer, int32_t objectId, int32_t part, const TPointD* points, int32_t count);
int SetVertexObjAdv(TLayer& layer, int32_t objectId, int32_t part, const TPointD* points, int32_t count,
                    int32_t hole);
int SetVertexFea(TLayer& layer, TFeatureM& object, int32_t part, const TPointD* points, int32_t count);
int SetVertexFeaAdv(TLayer& layer, TFeatureM& object, int32_t part, const TPointD* points, int32_t count,
                    int32_t hole);
// Replaces the part, or appends one for an index outside the object; a negative
// count takes the points in reverse order, 0 deletes the part. The caller's
// points are only read. The part index used, or -1.
int32_t SetPartPoints(TLayer& layer, TFeatureM& object, int32_t part, const TPointD* points, int32_t count);
// The same from x, y, z triples; the plane points are the view's 3-D projection.
int32_t SetVertex3DObj(TLayer& layer, int32_t objectId, int32_t part, const double* xyz, int32_t count);
int32_t SetPart3DVertices(TLayer& layer, TFeatureM& object, int32_t part, const double* xyz, int32_t count);
// A copy of count triples for the first part of a new object; 1 when count
// equals that part's vertex count, else 0.
int SetFea3DVertices(TFeatureM& object, const double* xyz, int32_t count);
// Projects every 3-D part again after the view's 3-D parameters changed.
void Recalc3DView(TLayer& layer);
// Keeps parts 0 .. lastKept when parts lie beyond it (object of two parts or more).
void TruncateParts(TFeatureM& object, int32_t lastKept);
// Removes one part of an object that has another; boxes are left to the caller.
void DeletePart(TFeatureM& object, int32_t part);

}  // namespace polvex
