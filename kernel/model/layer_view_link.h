#pragma once
// What a layer asks of the view that holds it: the map extent to be recomputed
// after a layer extent changed, how the view gives scales, and the view's 3-D
// projection. All accept a null view (a layer outside any view).
#include "kernel/model/geometry_types.h"

namespace polvex {

class TMapView;

void RecalcViewMapExtent(TMapView* view);
// Whether the view gives scales as shown map widths (false outside a view).
bool ViewScalesAsWidth(const TMapView* view);
// The plane point of (x, y, z) under the view's current 3-D transform.
TPointD ProjectInView3D(const TMapView* view, double x, double y, double z);

}  // namespace polvex
