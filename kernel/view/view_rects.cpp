// Rectangles and distances between a view's map units and its pixels, over
// the view's window and off-screen transforms.
#include "kernel/view/view_rects.h"

#include "kernel/view/map_view.h"

#include <cmath>

namespace polvex {

TRectD WindowRectToMap(const TMapView& view, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const TPointD topLeft = view.WindowToMap(left, top);
  const TPointD bottomRight = view.WindowToMap(right, bottom);
  // The top window edge gives ymax and the bottom edge ymin, so the result is ordered when left <
  // right and top < bottom.
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

TRectI MapRectToHideOuter(const TMapView& view, const TRectD& rect) {
  // The map's top-left corner is (xmin, ymax), which becomes the left and top pixels of the hide
  // bitmap.
  const PvPoint topLeft = view.MapToHide(rect.xmin, rect.ymax);
  const PvPoint bottomRight = view.MapToHide(rect.xmax, rect.ymin);
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

double WindowDistance(const TMapView& view, PvPoint a, PvPoint b) {
  // Both points are converted before measuring, so the distance is in map units, not pixels.
  const TPointD p = view.WindowToMap(a.x, a.y);
  const TPointD q = view.WindowToMap(b.x, b.y);
  return std::hypot(q.x - p.x, q.y - p.y);
}

TRectD WindowExtent(const TMapView& view) {
  const PvSize s = view.SurfaceSize();
  // The whole surface from pixel (0, 0) to (width, height), the right and bottom edges taken as
  // outer corners.
  return WindowRectToMap(view, 0, 0, s.width, s.height);
}

TRectD HideExtent(const TMapView& view) {
  const PvSize hide = view.HideSize();
  const TPointD topLeft = view.HideToMap(0, 0);
  // The same for the off-screen bitmap, through its own transform and size.
  const TPointD bottomRight = view.HideToMap(hide.width, hide.height);
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

}  // namespace polvex
