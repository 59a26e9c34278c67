#pragma once
// Widening of a layer's extent and of its running part box while objects are
// read or converted: a minimum is replaced by a smaller value, a maximum by a
// larger one, so the first value widening an empty box sets both. The empty
// flag of the extent is left to whoever finishes the reading.
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// The layer extent widened to include the box (xmin, ymin)-(xmax, ymax).
void ExpandExtent(TLayer& layer, double xmin, double ymin, double xmax, double ymax);
void ExpandExtentByRect(TLayer& layer, const TRectD& box);
// The caller's four values widened by the layer's running part box.
void ExpandRectByPartRect(const TLayer& layer, double& xmin, double& ymin, double& xmax, double& ymax);
// Both the layer extent and the running part box widened by the point.
void ExpandExtentByPoint(TLayer& layer, double x, double y);
void ExpandPartRectByPoint(TLayer& layer, double x, double y);

}  // namespace polvex
