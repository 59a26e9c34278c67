// Rectangles and distances between a view's map units and its pixels, over
// the view's window and off-screen transforms.
#include "kernel/view/drawing/view_rects.h"

#include "kernel/view/map_view.h"

#include <cmath>

namespace polvex {

namespace {
// Pixel coordinates beyond this are not safe to draw at.
constexpr double kSafePixelRange = 65536.0;
}  // namespace

TPointD HideToMap(const TMapView& view, double px, double py) { return view.HideTransform().ToMap(px, py); }

PvPoint MapToHide(const TMapView& view, double x, double y) { return view.HideTransform().ToPixel(x, y); }

// The pixel is written even when false is returned. The range check uses the unrounded position
// from ToPixelExact, not the rounded pixel.
bool MapToHideSafe(const TMapView& view, double x, double y, PvPoint& pixel) {
  const TViewTransform& t = view.HideTransform();
  const TPointD exact = t.ToPixelExact(x, y);
  pixel = t.ToPixel(x, y);
  return std::fabs(exact.x) <= kSafePixelRange && std::fabs(exact.y) <= kSafePixelRange;
}

TRectD WindowRectToMap(const TMapView& view, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const TPointD topLeft = view.Transform().ToMap(left, top);
  const TPointD bottomRight = view.Transform().ToMap(right, bottom);
  // Window rows grow downward while map y grows upward. So the top-left window corner supplies
  // xmin and ymax, and the bottom-right corner supplies xmax and ymin.
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

TRectI MapRectToHideOuter(const TMapView& view, const TRectD& rect) {
  // The map corner (xmin, ymax) lands on the pixel top-left and (xmax, ymin) on the bottom-right.
  const PvPoint topLeft = MapToHide(view, rect.xmin, rect.ymax);
  const PvPoint bottomRight = MapToHide(view, rect.xmax, rect.ymin);
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

double WindowDistance(const TMapView& view, PvPoint a, PvPoint b) {
  const TPointD p = view.Transform().ToMap(a.x, a.y);
  const TPointD q = view.Transform().ToMap(b.x, b.y);
  // Both points go through the window transform, so the result is in map units. For example, map
  // differences of 3 and 4 give 5.
  return std::hypot(q.x - p.x, q.y - p.y);
}

TRectD WindowExtent(const TMapView& view) {
  const PvSize s = view.SurfaceSize();
  return WindowRectToMap(view, 0, 0, s.width, s.height);
}

TRectD HideExtent(const TMapView& view) {
  const PvSize hide = view.HideSize();
  // Built like WindowRectToMap, but with the off-screen transform and the bitmap's size instead of
  // the window's.
  const TPointD topLeft = HideToMap(view, 0, 0);
  const TPointD bottomRight = HideToMap(view, hide.width, hide.height);
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

}  // namespace polvex
