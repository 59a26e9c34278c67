// Exported functions: coordinates, extents, scale and zoom, the 3-D view.
#include "kernel/api/export_guard.h"
#include "kernel/view/drawing/view_rects.h"
#include "kernel/view/mouse/zooming.h"

#include <cmath>

using polvex::TMapView;
using polvex::TPointD;
using polvex::TRectD;
using polvex::WithView;

namespace {

// True only when both values are finite; the map-to-window exports return at once on NaN or
// infinity and leave the caller's integers as they were.
bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Writes through all four pointers without checking them, so callers must reject null outputs
// first.
void WriteRect(const TRectD& r, double* xmin, double* ymin, double* xmax, double* ymax) {
  *xmin = r.xmin;
  *ymin = r.ymin;
  *xmax = r.xmax;
  *ymax = r.ymax;
}

}  // namespace

extern "C" {

// The outputs are written only when the handle names a set-up view and the transform does not
// throw; otherwise x and y keep whatever the caller put there, and nothing reports the difference.
void WindowToMapXY(PvMapView* view, double* x, double* y, int32_t windowX, int32_t windowY) noexcept {
  if (!x || !y) return;
  WithView(view, [&](TMapView& v) {
    const TPointD p = v.Transform().ToMap(windowX, windowY);
    *x = p.x;
    *y = p.y;
  });
}

void MapToWindowXY(PvMapView* view, int32_t* windowX, int32_t* windowY, double x, double y) noexcept {
  if (!windowX || !windowY || !Finite(x, y)) return;
  WithView(view, [&](TMapView& v) {
    const PvPoint p = v.Transform().ToPixel(x, y);
    *windowX = p.x;
    *windowY = p.y;
  });
}

// The hidden-window pair goes through HideToMap and MapToHide instead of the view's own transform;
// null outputs return before any view lookup.
void HideWindowToMapXY(PvMapView* view, double* x, double* y, int32_t hideX, int32_t hideY) noexcept {
  if (!x || !y) return;
  WithView(view, [&](TMapView& v) {
    const TPointD p = HideToMap(v, hideX, hideY);
    *x = p.x;
    *y = p.y;
  });
}

void MapToHideWindowXY(PvMapView* view, int32_t* hideX, int32_t* hideY, double x, double y) noexcept {
  if (!hideX || !hideY || !Finite(x, y)) return;
  WithView(view, [&](TMapView& v) {
    const PvPoint p = MapToHide(v, x, y);
    *hideX = p.x;
    *hideY = p.y;
  });
}

// Reports WindowExtent of the view as it stands, with no recalculation, unlike GetMapExtent below.
void GetMapRect(PvMapView* view, double* xmin, double* ymin, double* xmax, double* ymax) noexcept {
  if (!xmin || !ymin || !xmax || !ymax) return;
  WithView(view, [&](TMapView& v) { WriteRect(WindowExtent(v), xmin, ymin, xmax, ymax); });
}

void GetMapExtent(PvMapView* view, double* xmin, double* ymin, double* xmax, double* ymax) noexcept {
  if (!xmin || !ymin || !xmax || !ymax) return;
  WithView(view, [&](TMapView& v) {
    // The extent is recalculated before each read, so every call pays for that recalculation
    // before the four values are written.
    v.RecalcMapExtent();
    WriteRect(v.MapExtent(), xmin, ymin, xmax, ymax);
  });
}

void FixupLayers(PvMapView* view) noexcept {
  WithView(view, [&](TMapView& v) { polvex::FixupLayers(v); });
}

// The index reaches polvex::FixupLayer unchecked; that function decides what an out-of-range index
// does.
void FixupLayer(PvMapView* view, int32_t index) noexcept {
  WithView(view, [&](TMapView& v) { polvex::FixupLayer(v, index); });
}

void FixupSelObjLayer(PvMapView* view, int32_t index) noexcept {
  WithView(view, [&](TMapView& v) { polvex::FixupSelObjLayer(v, index); });
}

void FixupSelObj(PvMapView* view) noexcept {
  WithView(view, [&](TMapView& v) { polvex::FixupSelObj(v); });
}

// The four numbers are packed into a rectangle as given, with no check that xmin is at most xmax
// or ymin at most ymax.
void FixupScope(PvMapView* view, double xmin, double ymin, double xmax, double ymax) noexcept {
  WithView(view, [&](TMapView& v) { polvex::FixupScope(v, {xmin, ymin, xmax, ymax}); });
}

// The factor is forwarded to ZoomAt unchecked; the pixel point is the zoom centre.
void ZoomIn(PvMapView* view, int32_t windowX, int32_t windowY, double factor) noexcept {
  WithView(view, [&](TMapView& v) { polvex::ZoomAt(v, windowX, windowY, factor); });
}

void RestoreLastScalePos(PvMapView* view) noexcept {
  WithView(view, [&](TMapView& v) { RestoreLastScalePos(v); });
}

// 1e308 is the failure value, returned for an unknown handle or when the body throws.
double ChangeScalePresentation(PvMapView* view, double k) noexcept {
  return WithView<double>(view, 1e308, [&](TMapView& v) { return ChangeScalePresentation(v, k); });
}

// The centre pointer is passed on as it is, null included; only polvex::SetView3D reads it.
void SetView3D(PvMapView* view, double a, double b, const double* centre) noexcept {
  WithView(view, [&](TMapView& v) { polvex::SetView3D(v, a, b, centre); });
}

void SetViewRel3D(PvMapView* view, double da, double db, const double* shift) noexcept {
  WithView(view, [&](TMapView& v) { polvex::SetViewRel3D(v, da, db, shift); });
}

}  // extern "C"
