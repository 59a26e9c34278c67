#pragma once
// Questions about one object of a layer, found by id: type, parts and
// vertices, box, lengths, areas, ring direction, distances and touching.
#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// 1 shifted left by the type code; -1 for an unknown id.
int32_t GetTypeObj(TLayer& layer, int32_t objectId);
int32_t GetTypeCodeObj(TLayer& layer, int32_t objectId);
int32_t GetNumPartsObj(TLayer& layer, int32_t objectId);
// -1 for an unknown id or a part outside the object.
int32_t GetNumVertexObj(TLayer& layer, int32_t objectId, int32_t part);
// Copies the part's vertices into out (GetNumVertexObj points); 1, or 0 for an unknown id or part.
int GetVertexObj(TLayer& layer, int32_t objectId, int32_t part, TPointD* out);
int GetVertexObjAdv(TLayer& layer, int32_t objectId, int32_t part, TPointD* out, int32_t* hole);
// The object's box; 0 for an unknown id.
int GetRectObj(TLayer& layer, int32_t objectId, TRectD& box);
int GetRectObj(TLayer& layer, int32_t objectId, double& xmin, double& ymin, double& xmax, double& ymax);
// 1 when no object has more than one part.
int TestSimplicityObjs(const TLayer& layer);
double GetLengthPartObj(TLayer& layer, int32_t objectId, int32_t part);
double GetLengthObj(TLayer& layer, int32_t objectId);
double GetConturDirection(TLayer& layer, int32_t objectId, int32_t part);
double GetSquareObj(TLayer& layer, int32_t objectId);
double GetDistanceToObj(TLayer& layer, int32_t objectId, double x, double y);
double GetDistanceToObjAdv(TLayer& layer, int32_t objectId, double x, double y, double& nearestX,
                           double& nearestY);
int TouchBoundObj(TLayer& layer, int32_t firstId, int32_t secondId, double tolerance);

}  // namespace polvex
