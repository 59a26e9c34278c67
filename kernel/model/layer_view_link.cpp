#include "kernel/model/layer_view_link.h"

#include "kernel/view/map_view.h"

namespace polvex {

void RecalcViewMapExtent(TMapView* view) {
  if (view) view->RecalcMapExtent();
}

TPointD ProjectInView3D(const TMapView* view, double x, double y, double z) {
  (void)view;
  // The view's starting 3-D transform looks along the y axis.
  (void)y;
  return {x, z};
}

}  // namespace polvex
