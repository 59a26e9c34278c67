// The wheel zoom, the Esc key and keyboard scrolling of the view.
#include "kernel/view/map_view.h"
#include "kernel/view/mouse_modes.h"
#include "kernel/view/zooming.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace polvex {

using namespace mouse;

namespace {

// Used when the ZoomFactor option is not positive or not finite.
constexpr double kDefaultZoomFactor = 1.5;
// Used when the WheelDivisor option is 0.
constexpr double kDefaultWheelDivisor = 200.0;

// Gives -1, 0 or 1.
int64_t Sign(int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

double TMapView::ZoomBase() const {
  const double f = options_.ZoomFactor;
  return f > 0.0 && std::isfinite(f) ? f : kDefaultZoomFactor;
}

// Bit 1 means the clamp moved the x origin and bit 2 the y origin; KeyMoving uses it to stop the
// axis that met the map's edge.
int TMapView::ClampMask() {
  const TViewTransform before = transform_;
  ClampToMapExtent();
  return (transform_.x0 != before.x0 ? 1 : 0) | (transform_.y0 != before.y0 ? 2 : 0);
}

bool TMapView::OnMouseWheel(QObject*, int32_t, int32_t delta, PvPoint pos, bool& handled) {
  if (!options_.MouseEnabled) return true;
  if (!initialised_) return false;
  // Without a host there is no screen position to map, so lastMovePoint_ stands in for it.
  if (!host_) {
    // A view without a window zooms where the pointer last moved.
    if (!layers_.empty()) WheelZoom(lastMovePoint_, delta);
    return false;
  }
  if (!WheelBelongsToMap(pos)) {
    // Not the map's: the host's own handler may take it; the kernel did not.
    handled = false;
    return true;
  }
  if (layers_.empty()) return false;
  // pos is in screen coordinates; the zoom needs host-local ones.
  const QPoint local = host_->mapFromGlobal(QPoint(pos.x, pos.y));
  WheelZoom({local.x(), local.y()}, delta);
  handled = true;
  return false;
}

void TMapView::WheelZoom(PvPoint at, int32_t delta) {
  const bool band = !xorBuffer_.Empty();
  if (band) EraseBand(false);
  const double direction = options_.WheelReverse ? -1.0 : 1.0;
  // A divisor of 0 would make every notch an infinite zoom.
  const double divisor =
      options_.WheelDivisor != 0 ? static_cast<double>(options_.WheelDivisor) : kDefaultWheelDivisor;
  // The factor is base^(direction*delta/divisor): a base of 1.5, a delta of 120 and a divisor of
  // 200 give 1.5^0.6, about 1.276. A negative delta gives the inverse.
  ZoomAt(*this, at.x, at.y, std::exp(std::log(ZoomBase()) * direction * delta / divisor));
  if (band) RedrawBandAfterMove();
}

// The map owns the wheel only when the point lies inside the host, the host and all its ancestors
// are visible, and the parent's child under the point is the host or lies inside it, so a sibling
// widget over the map keeps its own wheel.
bool TMapView::WheelBelongsToMap(PvPoint screen) const {
  const QPoint global(screen.x, screen.y);
  const QPoint local = host_->mapFromGlobal(global);
  if (!host_->rect().contains(local)) return false;
  QWidget* parent = host_->parentWidget();
  if (!parent) return true;
  for (const QWidget* w = host_; w; w = w->parentWidget())
    if (!w->isVisible()) return false;
  QWidget* under = parent->childAt(parent->mapFromGlobal(global));
  return !under || under == host_ || host_->isAncestorOf(under);
}

void TMapView::EscKey() {
  // Marks the gesture as used up, so the release that follows runs no click action.
  consumed_ = true;
  switch (dragState_) {
    case kRubberRect:
      EraseBand();
      rectShown_ = false;
      dragState_ = kIdle;
      return;
    case kLineDrag:
    case kRectangleDrag:
    case kEllipseDrag:
    case kArcDrag:
      EraseBand();
      dragState_ = kIdle;
      return;
    case kPointPending:
      dragState_ = kIdle;
      return;
    case kClickedLine:
      // With only the first point shown, the band is dropped quietly; otherwise EndClickedLine
      // also reports the length.
      if (noObjectYet_) {
        EraseBand();
        pressTracked_ = false;
        noObjectYet_ = false;
        dragState_ = kIdle;
      } else {
        EndClickedLine();
      }
      return;
    case kFreehandLineDrag:
    case kFreehandRegionDrag:
      // The freehand trace is erased without a redraw, and the full draw below repaints.
      EraseBand(false);
      dragState_ = kIdle;
      FullDraw();
      return;
    case kMovingSelection:
    case kScalingSelection:
    case kRotatingSelection:
    case kMovingNode:
      EraseBand();
      dragState_ = kIdle;
      return;
    default:
      return;
  }
}

void TMapView::KeyMoving(int32_t dx, int32_t dy, int32_t step) {
  if (options_.KeyMovingTurns3D) {
    const double shift[3] = {0.0, 0.0, 0.0};
    // A quarter of a degree, in radians, per unit of dx or dy.
    const double perPixel = std::numbers::pi * 0.25 / 180.0;
    SetViewRel3D(dx * perPixel, dy * perPixel, shift);
    FullReDraw();
    return;
  }
  // A step below one pixel would never end (or divide by zero).
  if ((dx == 0 && dy == 0) || step < 1) return;
  const bool band = !xorBuffer_.Empty();
  if (band) EraseBand(false);
  const int64_t spanX = std::llabs(int64_t{dx});
  const int64_t spanY = std::llabs(int64_t{dy});
  const int64_t nx = spanX / step;
  const int64_t ny = spanY / step;
  int64_t sx = Sign(dx) * step;
  int64_t sy = Sign(dy) * step;
  // Both directions end together.
  if (nx > ny && ny > 0) {
    sy = sy * ny / nx;
    if (sy == 0) sy = Sign(dy);
  } else if (ny >= nx && nx > 0) {
    sx = sx * nx / ny;
    if (sx == 0) sx = Sign(dx);
  }
  int64_t sumX = 0;
  int64_t sumY = 0;
  // An axis stops once its running sum passes its span or the clamp held it at the edge; when both
  // have stopped the loop ends, so it cannot spin at a map border. The pass that stops an axis
  // shifts it by 0.
  while (sx != 0 || sy != 0) {
    sumX += sx;
    sumY += sy;
    if (std::llabs(sumX) > spanX) sx = 0;
    if (std::llabs(sumY) > spanY) sy = 0;
    transform_ = transform_.Shifted(static_cast<double>(sx), static_cast<double>(sy));
    const int corrected = ClampMask();
    if (corrected & 1) sx = 0;
    if (corrected & 2) sy = 0;
    FullDraw();
  }
  if (band) RedrawBandAfterMove();
}

}  // namespace polvex
