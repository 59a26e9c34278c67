#pragma once
// The 3-D view of a map: a turn by angle a about the vertical through a
// centre and a tilt by angle b, projected onto the map plane.
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TMapView;

struct TView3D {
  double angleA = 0.0, angleB = 0.0;
  double cosA = 1.0, sinA = 0.0, cosB = 1.0, sinB = 0.0;
  double centre[3] = {0.0, 0.0, 0.0};
};

// Refused (nothing changes) for a missing centre or a value that is not finite.
void SetView3D(TMapView& view, double a, double b, const double centre[3]);
void SetViewRel3D(TMapView& view, double da, double db, const double shift[3]);
TPointD Project3D(const TMapView& view, double x, double y, double z);

}  // namespace polvex
