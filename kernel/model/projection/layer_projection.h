#pragma once
// A layer's projection records (srcProj, the record its objects are in, and
// workProj) and the conversion of its objects from one record into another.
#include <cstdint>

#include "kernel/model/projection/proj_info.h"

namespace polvex {

class TLayer;

// mode 0 lon/lat -> grid (to), 1 grid (from) -> lon/lat, 2 grid -> grid, 3 nothing.
// A point that cannot be converted keeps its coordinates; the result says so.
bool ConvertPoint(double& x, double& y, ProjHandle* from, ProjHandle* to, int mode);
// Objects from the given record into srcProj; false when a handle cannot be made.
bool TransformFromProj(TLayer& layer, TProjInfo& from);
// Objects from srcProj into the given record.
bool TransformToProj(TLayer& layer, TProjInfo& to);
// Coordinates, boxes, text sizes and the extent multiplied by fx and fy.
void ScaleObjects(TLayer& layer, double fx, double fy);
// The objects are in proj, and are converted into srcProj; 0 when the layer had
// no record (it takes proj) or the two cannot convert.
int SetFromProj(TLayer& layer, const TProjInfo& proj);
// The objects are converted into proj, which becomes srcProj; 0 as SetFromProj.
int SetProj(TLayer& layer, const TProjInfo& proj);
// A fresh srcProj for a file being read: metres for a picture, the view's
// projection for a shapefile, otherwise zeroed (plain coordinates).
void ReadProj(TLayer& layer);
// workProj becomes a copy of srcProj (none without one).
void InitWorkProj(TLayer& layer);
void InitProj(TLayer& layer, int32_t projKind, int32_t zone, int32_t unitCode, const TProjInfo* viewProj);

}  // namespace polvex
