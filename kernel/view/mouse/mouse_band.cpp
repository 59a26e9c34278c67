// Rubber bands: inverted, erased, presented, redrawn after the map moved.
#include "kernel/view/mouse/mouse_band.h"

#include "kernel/view/map_view.h"
#include "kernel/view/drawing/window_blit.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "kernel/view/editing/shape_bands.h"
#include "kernel/view/editing/shape_creation.h"
#include "kernel/view/drawing/view_rects.h"

#include <algorithm>

namespace polvex {

using namespace mouse;

namespace {

// The map distance between the constrained corners of a drag.
double ConstrainedSpan(const TMapView& view, PvPoint pointer) {
  // The anchor is copied, so constraining the corners leaves the stored anchor unchanged.
  PvPoint anchor = view.Mouse().anchorPoint;
  ConstrainCorners(view.Options().EditRestrictions, anchor, pointer);
  return WindowDistance(view, anchor, pointer);
}

// The window's pixel (0, 0) on the surface a hostless view draws into.
PvPoint OriginOn(const TRectI& window) { return {window.left, window.top}; }

}  // namespace

// Twice the sum of the bitmap's sides covers a band along its whole border; for example, 800×600
// gives 2800. A negative sum gives 0.
size_t BandCapacity(const TMapView& view) {
  const PvSize hide = view.HideSize();
  return 2 * static_cast<size_t>(std::max(hide.width + hide.height, 0));
}

void ShowBand(TMapView& view, const std::vector<PvPoint>& dots) {
  XorBuffer& band = view.Mouse().xorBuffer;
  // The capacity is set on every inversion, so it follows the current bitmap size.
  band.SetCapacity(BandCapacity(view));
  // Dots are offset by the window's origin on the surface. A hosted view passes no surface and
  // relies on PresentBand instead.
  band.Invert(dots, view.IsHostless() ? WindowSurface(view) : nullptr,
              OriginOn(WindowRect(view)));
}

void EraseBand(TMapView& view, bool present) {
  XorBuffer& band = view.Mouse().xorBuffer;
  // An empty buffer means no band is shown, so nothing is restored or presented.
  if (band.Empty()) return;
  band.Restore(view.IsHostless() ? WindowSurface(view) : nullptr, OriginOn(WindowRect(view)));
  if (present) PresentBand(view);
}

void PresentBand(TMapView& view) {
  if (!view.IsHostless()) PresentWindow(view);
}

void DrawRubberRect(TMapView& view, PvPoint pointer) {
  TMouseState& m = view.Mouse();
  EraseBand(view, false);
  m.rectShown = false;
  // A rectangle with zero width or height is not drawn and leaves rectShown false. The old band is
  // still erased and the frame still presented.
  if (pointer.x != m.anchorPoint.x && pointer.y != m.anchorPoint.y) {
    ShowBand(view, XorBuffer::RectangleDots(m.anchorPoint, pointer, BandCapacity(view)));
    // The rectangle is normalised so left ≤ right and top ≤ bottom whichever way the pointer
    // moved.
    m.rubberRect = {std::min(m.anchorPoint.x, pointer.x), std::min(m.anchorPoint.y, pointer.y),
                    std::max(m.anchorPoint.x, pointer.x), std::max(m.anchorPoint.y, pointer.y)};
    m.rectShown = true;
  }
  PresentBand(view);
}

void RedrawBand(TMapView& view, PvPoint pointer) {
  const TMouseState& m = view.Mouse();
  switch (m.dragState) {
    case kRubberRect:
      DrawRubberRect(view, pointer);
      return;
    case kLineDrag:
    case kClickedLine:
      EraseBand(view, false);
      ShowBand(view, XorBuffer::LineDots(m.anchorPoint, pointer, BandCapacity(view)));
      PresentBand(view);
      SendLengthEvent(view, WindowDistance(view, m.anchorPoint, pointer));
      return;
    case kRectangleDrag:
    // Ellipse and arc drags take their dots from ShapeBandDots. Only the ellipse reports a length,
    // measured between the corners after the edit restrictions constrain them.
    case kEllipseDrag:
    case kArcDrag:
      EraseBand(view, false);
      ShowBand(view, ShapeBandDots(view, pointer));
      PresentBand(view);
      if (m.dragState == kEllipseDrag) SendLengthEvent(view, ConstrainedSpan(view, pointer));
      return;
    default:
      return;
  }
}

void RedrawBandAfterMove(TMapView& view) {
  TMouseState& m = view.Mouse();
  // The anchor is held in map units. After a zoom or scroll it is mapped back to window pixels,
  // then the band is drawn to the last pointer position.
  m.anchorPoint = view.Transform().ToPixel(m.anchorMap.x, m.anchorMap.y);
  RedrawBand(view, m.lastMovePoint);
}

}  // namespace polvex
