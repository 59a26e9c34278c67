// Following the window's size and area: the off-screen bitmaps resized, the
// shown area kept on a resize when the options ask for it, and whether the
// window moved far enough to tell the host.
#include "kernel/view/mouse/window_track.h"

#include "kernel/view/map_view.h"
#include "kernel/view/drawing/view_rects.h"

#include <algorithm>
#include <cmath>

namespace polvex {

namespace {
// EV_VIEW_MOVED is due once the window's edges moved by this share of the map's width plus height.
constexpr double kViewMovedShare = 0.02;

double EdgeShift(const TRectD& a, const TRectD& b) {
  return std::fabs(a.xmin - b.xmin) + std::fabs(a.xmax - b.xmax) + std::fabs(a.ymin - b.ymin) +
         std::fabs(a.ymax - b.ymax);
}

// Whether the window's edges moved past the EV_VIEW_MOVED threshold since the last one.
bool MoveCheck(TMapView& view) {
  TWindowTrack& track = view.WindowTrack();
  const TRectD shown = WindowExtent(view);
  const TRectD& full = view.FullMapRect();
  const double threshold = kViewMovedShare * std::fabs((full.xmax - full.xmin) + (full.ymax - full.ymin));
  const bool moved = EdgeShift(shown, track.movedWindowExtent) > threshold;
  if (moved) track.movedWindowExtent = shown;
  track.prevWindowExtent = shown;
  return moved;
}

}  // namespace

bool CheckViewSize(TMapView& view, bool exact) {
  TWindowTrack& track = view.WindowTrack();
  const PvSize surface = view.SurfaceSize();
  if (surface == track.lastSurfaceSize) return MoveCheck(view);
  track.lastSurfaceSize = surface;
  if (CalcHideSize(view, surface, exact)) MakeHideBitmaps(view);
  UpdateHideOffset(view);
  const TRectD previous = track.prevWindowExtent;
  if (!view.Options().KeepViewOnResize) {
    // The origin stays: the map keeps its place at the top left corner.
    ClearHideBitmap(view);
    view.MarkDirty();
  } else if (IsValid(previous)) {
    ClearHideBitmap(view);
    const TRectD shown = WindowExtent(view);
    const double dw = (shown.xmax - shown.xmin) - (previous.xmax - previous.xmin);
    const double dh = (shown.ymax - shown.ymin) - (previous.ymax - previous.ymin);
    const bool grew = (std::fabs(dw) > std::fabs(dh) ? dw : dh) > 0.0;
    if (grew) {
      // The former area covers the whole, larger surface.
      double k = std::max(surface.width / (previous.xmax - previous.xmin),
                          surface.height / (previous.ymax - previous.ymin));
      TrySetScale(view, k);
    } else {
      FitRect(view, previous);
    }
    CentreRect(view, previous);
    view.SendScaleChanged();
    view.MarkDirty();
  }
  view.ClampToMapExtent();
  return MoveCheck(view);
}

}  // namespace polvex
