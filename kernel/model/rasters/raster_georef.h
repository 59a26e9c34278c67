#pragma once
// Where a raster layer's pixels lie on the map: a scale and an offset per axis,
// fitted to the control points of a raster table (square pixels, map y growing
// upwards) or set from the picture's own size for a picture layer.
#include <cstdint>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/layer/tab_info.h"

namespace polvex {

class TLayer;

struct TRasterFit {
  double pixelWidth = 0;
  double pixelHeight = 0;
  double originX = 0;
  double originY = 0;
};

enum class TFitOutcome {
  Fitted,
  TooFewPoints,     // fewer than three
  NoSpread,         // the points do not span both axes
  YGrowsDownwards,  // the fitted pixel height is not negative
};

// Least squares per axis over the control points, then both pixel sizes made
// equal in size to their mean, keeping their signs.
TFitOutcome FitControlPoints(const std::vector<TControlPoint>& points, TRasterFit& fit);

// The ECW dataset size when an ECW view is open, else the picture's size; 0
// for a layer that is not a raster.
int GetPictureSize(const TLayer& layer, int32_t& width, int32_t& height);
// The picture pixel under a map point (truncated).
TPointI MapToRasterPixel(const TLayer& layer, double x, double y);

// Places a freshly loaded raster: a picture layer covers (0, 0) to (w, h); a
// raster table is fitted to its control points. Sets the extent, the raster
// rectangle and clears the fail ratios. 0 when it cannot be placed (a y axis
// growing downwards is reported, the other causes are not).
int SetRasterGeoreference(TLayer& layer, const TTabInfo& info);

}  // namespace polvex
