// The wheel zoom, the Esc key and keyboard scrolling of a view.
#include "kernel/view/mouse/mouse_keys.h"

#include "kernel/view/editing/edit_drags.h"
#include "kernel/view/map_view.h"
#include "kernel/view/mouse/mouse_band.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "kernel/view/mouse/mouse_tool.h"
#include "kernel/view/mouse/zooming.h"

#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace polvex {

using namespace mouse;

namespace {

// These defaults apply when the options give a zoom factor that is not positive and finite, or a
// wheel divisor of zero.
constexpr double kDefaultZoomFactor = 1.5;
constexpr double kDefaultWheelDivisor = 200.0;

int64_t Sign(int64_t v) { return (v > 0) - (v < 0); }

// Bit 1 is set when clamping moved x0 and bit 2 when it moved y0, so a scroll can stop each axis
// separately at the extent's edge.
int ClampMask(TMapView& view) {
  const TViewTransform before = view.Transform();
  view.ClampToMapExtent();
  return (view.Transform().x0 != before.x0 ? 1 : 0) | (view.Transform().y0 != before.y0 ? 2 : 0);
}

void WheelZoom(TMapView& view, PvPoint at, int32_t delta) {
  // The band is erased before the zoom and redrawn from its map anchor afterwards, so no inverted
  // pixels are left over the rescaled map.
  const bool band = !view.Mouse().xorBuffer.Empty();
  if (band) EraseBand(view, false);
  const double direction = view.Options().WheelReverse ? -1.0 : 1.0;
  // A divisor of 0 would make every notch an infinite zoom.
  const double divisor =
      view.Options().WheelDivisor != 0 ? static_cast<double>(view.Options().WheelDivisor) : kDefaultWheelDivisor;
  // The factor is ZoomBase raised to direction×delta/divisor; for example, base 1.5, delta 120 and
  // divisor 200 give 1.5^0.6 ≈ 1.28, and a reversed wheel gives the reciprocal.
  ZoomAt(view, at.x, at.y, std::exp(std::log(ZoomBase(view)) * direction * delta / divisor));
  if (band) RedrawBandAfterMove(view);
}

// The wheel is the map's only when the screen point lies inside the host widget, every widget up
// its parent chain is visible, and the parent's child under the point is absent, the host, or a
// descendant of the host.
bool WheelBelongsToMap(const TMapView& view, PvPoint screen) {
  const QPoint global(screen.x, screen.y);
  const QPoint local = view.HostWidget()->mapFromGlobal(global);
  if (!view.HostWidget()->rect().contains(local)) return false;
  QWidget* parent = view.HostWidget()->parentWidget();
  // A host without a parent skips the visibility and overlap checks.
  if (!parent) return true;
  for (const QWidget* w = view.HostWidget(); w; w = w->parentWidget())
    if (!w->isVisible()) return false;
  QWidget* under = parent->childAt(parent->mapFromGlobal(global));
  return !under || under == view.HostWidget() || view.HostWidget()->isAncestorOf(under);
}

}  // namespace

double ZoomBase(const TMapView& view) {
  const double f = view.Options().ZoomFactor;
  return f > 0.0 && std::isfinite(f) ? f : kDefaultZoomFactor;
}

// True is returned only when mouse input is disabled or the wheel is over something else. Every
// other path returns false, and handled becomes true only after a zoom over the widget.
bool OnMouseWheel(TMapView& view, QObject*, int32_t, int32_t delta, PvPoint pos, bool& handled) {
  TMouseState& m = view.Mouse();
  if (!view.Options().MouseEnabled) return true;
  if (!view.IsInitialised()) return false;
  if (!view.HostWidget()) {
    // A view without a window zooms where the pointer last moved.
    if (view.LayerCount() != 0) WheelZoom(view, m.lastMovePoint, delta);
    return false;
  }
  if (!WheelBelongsToMap(view, pos)) {
    // Not the map's: the host's own handler may take it; the kernel did not.
    handled = false;
    return true;
  }
  if (view.LayerCount() == 0) return false;
  // pos is in screen coordinates and is mapped into the widget before zooming.
  const QPoint local = view.HostWidget()->mapFromGlobal(QPoint(pos.x, pos.y));
  WheelZoom(view, {local.x(), local.y()}, delta);
  handled = true;
  return false;
}

// Each drag state is cancelled in its own way. consumed is set even when there is nothing to
// cancel.
void EscKey(TMapView& view) {
  TMouseState& m = view.Mouse();
  m.consumed = true;
  switch (m.dragState) {
    case kRubberRect:
      EraseBand(view);
      m.rectShown = false;
      m.dragState = kIdle;
      return;
    case kLineDrag:
    case kRectangleDrag:
    case kEllipseDrag:
    case kArcDrag:
      EraseBand(view);
      m.dragState = kIdle;
      return;
    // A pending point has no band to erase.
    case kPointPending:
      m.dragState = kIdle;
      return;
    case kClickedLine:
      // A clicked line with no object yet is dropped along with its band. Otherwise it is handed
      // to EndClickedLine.
      if (m.noObjectYet) {
        EraseBand(view);
        m.pressTracked = false;
        m.noObjectYet = false;
        m.dragState = kIdle;
      } else {
        EndClickedLine(view);
      }
      return;
    case kFreehandLineDrag:
    case kFreehandRegionDrag:
      // Freehand drags erase without presenting, then redraw the whole map.
      EraseBand(view, false);
      m.dragState = kIdle;
      view.FullDraw();
      return;
    case kMovingSelection:
    case kScalingSelection:
    case kRotatingSelection:
    case kMovingNode:
      EraseBand(view);
      EraseEditOutline(view);
      m.dragState = kIdle;
      return;
    default:
      return;
  }
}

void KeyMoving(TMapView& view, int32_t dx, int32_t dy, int32_t step) {
  // With 3-D turning, dx and dy become turns of a quarter degree per unit with no shift, and step
  // is not used.
  if (view.Options().KeyMovingTurns3D) {
    const double shift[3] = {0.0, 0.0, 0.0};
    const double perPixel = std::numbers::pi * 0.25 / 180.0;
    SetViewRel3D(view, dx * perPixel, dy * perPixel, shift);
    view.FullReDraw();
    return;
  }
  // A step below one pixel would never end (or divide by zero).
  if ((dx == 0 && dy == 0) || step < 1) return;
  const bool band = !view.Mouse().xorBuffer.Empty();
  if (band) EraseBand(view, false);
  const int64_t spanX = std::llabs(int64_t{dx});
  const int64_t spanY = std::llabs(int64_t{dy});
  const int64_t nx = spanX / step;
  const int64_t ny = spanY / step;
  int64_t sx = Sign(dx) * step;
  int64_t sy = Sign(dy) * step;
  // Both directions end together.
  if (nx > ny && ny > 0) {
    sy = sy * ny / nx;
    // Integer division can round the step to 0, so one pixel keeps that axis moving.
    if (sy == 0) sy = Sign(dy);
  } else if (ny >= nx && nx > 0) {
    sx = sx * nx / ny;
    if (sx == 0) sx = Sign(dx);
  }
  int64_t sumX = 0;
  int64_t sumY = 0;
  // Each pass shifts, clamps and redraws. An axis stops once its running sum exceeds its span; for
  // example, dx 100 with step 10 applies ten shifts and stops on the eleventh pass. The loop ends
  // when both axes have stopped.
  while (sx != 0 || sy != 0) {
    sumX += sx;
    sumY += sy;
    if (std::llabs(sumX) > spanX) sx = 0;
    if (std::llabs(sumY) > spanY) sy = 0;
    const TViewTransform moved =
        view.Transform().Shifted(static_cast<double>(sx), static_cast<double>(sy));
    view.SetOrigin(moved.x0, moved.y0);
    const int corrected = ClampMask(view);
    // Clamping corrected this axis, so further steps would only be pulled back.
    if (corrected & 1) sx = 0;
    if (corrected & 2) sy = 0;
    view.FullDraw();
  }
  // The band is redrawn only after the final shift, not after each pass.
  if (band) RedrawBandAfterMove(view);
}

}  // namespace polvex
