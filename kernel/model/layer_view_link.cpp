#include "kernel/model/layer_view_link.h"

#include "kernel/view/map_view.h"

namespace polvex {

void RecalcViewMapExtent(TMapView* view) {
  if (view) view->RecalcMapExtent();
}

bool ViewScalesAsWidth(const TMapView* view) { return view && view->Options().ScaleAsWidth != 0; }

TPointD ProjectInView3D(const TMapView* view, double x, double y, double z) {
  // Outside a view: the starting 3-D view, which looks along the y axis.
  return view ? view->Project3D(x, y, z) : TPointD{x, z};
}

}  // namespace polvex
