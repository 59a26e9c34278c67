// The kernel's press, move and release handlers as a host reaches them.
#include "kernel/view/mouse/mouse_tool.h"

#include "kernel/model/selection/node_editing.h"
#include "kernel/view/editing/edit_drags.h"
#include "kernel/view/map_view/cut_geometry_stores.h"
#include "kernel/view/map_view.h"
#include "kernel/view/mouse/mouse_band.h"
#include "kernel/view/mouse/mouse_keys.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "kernel/view/mouse/mouse_selection.h"
#include "kernel/view/editing/shape_creation.h"
#include "kernel/view/mouse/zooming.h"

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <utility>

namespace polvex {

using namespace mouse;

namespace {

// The difference is taken in 64 bits so extreme coordinates cannot overflow; for example, to =
// INT32_MAX and from = -1 gives 2^31.
int64_t Offset(int32_t to, int32_t from) { return int64_t{to} - int64_t{from}; }

// Only the Shift, Alt and Ctrl bits become Qt modifiers; the held-button and double-click bits are
// dropped from the synthetic release.
Qt::KeyboardModifiers ModifiersOf(int32_t shift) {
  Qt::KeyboardModifiers m;
  if (shift & kShiftKey) m |= Qt::ShiftModifier;
  if (shift & kAltKey) m |= Qt::AltModifier;
  if (shift & kCtrlKey) m |= Qt::ControlModifier;
  return m;
}

void PressOnClickedLine(TMapView& view, PvPoint point) {
  TMouseState& m = view.Mouse();
  // A press on exactly the anchor pixel ends the line; a press on any other pixel erases the band
  // and adds that point.
  if (point.x == m.anchorPoint.x && point.y == m.anchorPoint.y) {
    EndClickedLine(view);
    return;
  }
  EraseBand(view);
  AddClickPoint(view, point);
}

void PanStep(TMapView& view, PvPoint point) {
  TMouseState& m = view.Mouse();
  // The shift is measured from the previous step and pressPoint then advances, so each move pans
  // only its own distance; press at (100,100), move to (110,95) shifts by (10,-5).
  const double dx = static_cast<double>(Offset(point.x, m.pressPoint.x));
  const double dy = static_cast<double>(Offset(point.y, m.pressPoint.y));
  m.pressPoint = point;
  const TViewTransform moved = view.Transform().Shifted(dx, dy);
  view.SetOrigin(moved.x0, moved.y0);
  // The new origin may lie outside the map, so it is clamped before drawing.
  view.ClampToMapExtent();
  // With an off-screen bitmap of window size the pan only copies what it holds;
  // the release renders the rest.
  if (view.Options().HideSizeFactor == 1.0f) {
    view.SetPanning(true);
    m.pannedSinceRender = true;
  }
  view.FullDraw();
  // The flag is lowered after every draw, so only this draw takes the panning path.
  view.SetPanning(false);
}

// Returns true only for the creation states it handled, which ends the move handler there.
bool MoveCreationBand(TMapView& view, PvPoint point) {
  TMouseState& m = view.Mouse();
  switch (m.dragState) {
    case kLineDrag:
    case kRectangleDrag:
    case kEllipseDrag:
    case kArcDrag:
      RedrawBand(view, point);
      return true;
    case kClickedLine:
      if (m.rightPan) {
        EraseBand(view, false);
        PanStep(view, point);
        // The right-button pan moved the map, so the anchor's pixel is recomputed from its stored
        // map point to keep the band on it.
        m.anchorPoint = view.Transform().ToPixel(m.anchorMap.x, m.anchorMap.y);
      }
      RedrawBand(view, point);
      return true;
    case kFreehandLineDrag:
    case kFreehandRegionDrag:
      ExtendTrack(view, point);
      return true;
    default:
      return false;
  }
}

void MoveTrackedPress(TMapView& view, int32_t shift, PvPoint point) {
  TMouseState& m = view.Mouse();
  // An idle press picks its drag on the first real move. A right drag pans. kSelectOrPan pans only
  // beyond 10 pixels, so 11 pixels qualifies and shorter moves leave a click. Rubber-rectangle
  // modes anchor at the press point in pixels and map units.
  if (m.dragState == kIdle) {
    if (!(shift & kLeftHeld)) {
      m.dragState = kPanning;  // a right drag pans in every mode
    } else if (view.Mode() == kPan) {
      m.dragState = kPanning;
    } else if (view.Mode() == kSelectOrPan) {
      if (std::llabs(Offset(point.x, m.pressPoint.x)) > 10 ||
          std::llabs(Offset(point.y, m.pressPoint.y)) > 10)
        m.dragState = kPanning;
    } else if (DragsRubberRect(view.Mode())) {
      m.dragState = kRubberRect;
      m.anchorPoint = m.pressPoint;
      m.anchorMap = view.Transform().ToMap(m.pressPoint.x, m.pressPoint.y);
    }
  }
  // Edit drags, begun by StartEditDrag at the press, reach this line through IsEditDrag.
  if (m.dragState == kPanning) PanStep(view, point);
  else if (m.dragState == kRubberRect) DrawRubberRect(view, point);
  else if (IsEditDrag(m.dragState)) MoveEditOutline(view, point);
}

void HandleMissedRelease(TMapView& view, QObject* sender, int32_t button, int32_t shift,
                         PvPoint point) {
  TMouseState& m = view.Mouse();
  // The press was seen (a press is tracked), only its release went elsewhere.
  m.mouseButtonDown = true;
  const bool chain = OnMouseUp(view, sender, button, shift, point.x, point.y);
  // Forwarding happens only when OnMouseUp lets the host run and the sender is the host widget
  // itself.
  if (!chain || !view.HostWidget() || sender != view.HostWidget()) return;
  // The host gets the release it missed too; the kernel must not see it again.
  const Qt::MouseButton qtButton = button == kRight ? Qt::RightButton : Qt::LeftButton;
  const QPointF local(point.x, point.y);
  QMouseEvent release(QEvent::MouseButtonRelease, local, view.HostWidget()->mapToGlobal(local), qtButton,
                      Qt::NoButton, ModifiersOf(shift));
  // While the event is delivered, OnMouseUp returns true at once if the host hands the event back.
  // The previous value is restored afterwards, so nested deliveries still work.
  const bool before = std::exchange(m.synthesisingRelease, true);
  QApplication::sendEvent(view.HostWidget(), &release);
  m.synthesisingRelease = before;
}

void ReleaseRubberRect(TMapView& view, int32_t shift) {
  TMouseState& m = view.Mouse();
  EraseBand(view);
  m.rectShown = false;
  const TRectI r = m.rubberRect;
  // A rectangle under 8 pixels in either direction counts as a click: for 7×40 the state goes
  // idle, so OnMouseUp runs ClickAction instead.
  if (int64_t{r.right} - r.left < 8 || int64_t{r.bottom} - r.top < 8) {
    m.dragState = kIdle;  // too small for a rectangle: a click
    return;
  }
  if (view.Mode() == kZoomIn || view.Mode() == kZoomOut || view.Mode() == kZoomRectSelect) {
    // Alt is passed through to ZoomRect.
    ZoomRect(view, r.left, r.top, r.right, r.bottom, (shift & kAltKey) != 0);
    view.FullReDraw();
    return;
  }
  SelectByMouseRect(view, shift);
}

// Whether a redraw is due.
bool ClickAction(TMapView& view, int32_t shift, PvPoint point) {
  // Zoom modes pass the ZoomBase factor, or its reciprocal with Alt, to ZoomAt about the click;
  // with 1.5, zoom-in passes 1.5, and with Alt it passes 1/1.5. The selecting modes then select.
  EraseBand(view);
  const bool alt = shift & kAltKey;
  const double factor = ZoomBase(view);
  if (view.Mode() == kZoomIn) ZoomAt(view, point.x, point.y, alt ? 1.0 / factor : factor);
  else if (view.Mode() == kZoomOut) ZoomAt(view, point.x, point.y, alt ? factor : 1.0 / factor);
  return SelectByMouseClick(view, shift, point);
}

}  // namespace

bool OnMouseDown(TMapView& view, QObject*, int32_t button, int32_t shift, int32_t x, int32_t y) {
  UnmapCutGeometryStores(view);
  TMouseState& m = view.Mouse();
  // This is set before the enabled check, so that OnMouseUp still recognises the release. The
  // function returns true (host runs) when the mouse is disabled, and false when the view has no
  // extent or is not initialised.
  m.mouseButtonDown = true;
  if (!view.Options().MouseEnabled) return true;
  if (!view.IsInitialised() || !view.HasExtent()) return false;
  m.consumed = false;
  m.rightPan = false;
  view.SendEvent(EV_MOUSE_DOWN, 0);
  if (!CreationLayerHolds(view)) CancelCreation(view);
  const PvPoint point{x, y};
  // During a clicked line, a left press adds or ends and keeps the host out. A right press records
  // where a pan begins.
  if (m.dragState == kClickedLine) {
    if (button == kLeft) {
      PressOnClickedLine(view, point);
      return false;
    }
    if (button == kRight) {
      m.pressPoint = point;
      m.rightPan = true;
    }
  }
  // OnMouseUp leaves pressTracked set during a clicked line, so later clicks skip this block and
  // do not restart creation.
  if (!m.pressTracked) {
    m.noObjectYet = false;
    m.clearedAtPress = false;
    m.pressPoint = point;
    if (button == kLeft) {
      m.dragState = kIdle;
      StartCreation(view, point);
      if (view.Mode() == kSelect || view.Mode() == kZoomRectSelect) StartEditDrag(view, shift, point);
    }
    m.pressTracked = true;
  }
  return true;
}

void EndClickedLine(TMapView& view) {
  TMouseState& m = view.Mouse();
  // noObjectYet is read before it is cleared; when it is set, nothing is built. pressTracked,
  // which OnMouseUp kept for the line, is reset here.
  const bool built = !m.noObjectYet;
  EraseBand(view);
  m.noObjectYet = false;
  m.dragState = kIdle;
  m.pressTracked = false;
  SendLengthEvent(view, 0.0);
  if (built) FinishClickedLine(view);
}

bool OnMouseMove(TMapView& view, QObject* sender, int32_t shift, int32_t x, int32_t y) {
  UnmapCutGeometryStores(view);
  TMouseState& m = view.Mouse();
  if (!view.Options().MouseEnabled) return true;
  // A pending point ignores moves and keeps the host out.
  if (m.dragState == kPointPending) return false;
  // The buttons held come with the move itself, so synthetic and real moves agree.
  const bool leftDown = shift & kLeftHeld;
  const bool rightDown = shift & kRightHeld;
  const PvPoint point{x, y};
  // lastMovePoint is recorded even before the view is ready; lastMousePoint is recorded only once
  // it is ready.
  m.lastMovePoint = point;
  if (!view.IsInitialised() || !view.HasExtent()) return false;
  m.lastMousePoint = point;
  m.lastMouseMap = view.Transform().ToMap(x, y);
  if (!CreationLayerHolds(view)) CancelCreation(view);

  // No button is held, yet a pan runs, a press is tracked or a right pan is on, so the release
  // went elsewhere. kSelectOrPan and clicked lines are excluded here.
  if (!leftDown && !rightDown && view.Mode() != kSelectOrPan &&
      (m.dragState == kPanning || m.pressTracked || m.rightPan) && m.dragState != kClickedLine) {
    HandleMissedRelease(view, sender, m.rightPan ? kRight : kLeft, shift, point);
    return true;
  }
  if (view.EditLayer() && m.dragState >= kLineDrag && MoveCreationBand(view, point)) return true;
  if (m.pressTracked) {
    // This is reached with no button held only in kSelectOrPan or during a clicked line; tracking
    // is dropped and the host is left out.
    if (!(shift & (kLeftHeld | kRightHeld))) {
      m.pressTracked = false;
      return false;
    }
    // A press that has not yet become a drag waits for 2 pixels; a pan that
    // runs follows every pixel, or a slow hand would leave the map behind.
    if (m.dragState == kIdle && std::llabs(Offset(x, m.pressPoint.x)) < 2 &&
        std::llabs(Offset(y, m.pressPoint.y)) < 2)
      return true;
    MoveTrackedPress(view, shift, point);
  }
  return true;
}

bool OnMouseUp(TMapView& view, QObject*, int32_t button, int32_t shift, int32_t x, int32_t y) {
  UnmapCutGeometryStores(view);
  TMouseState& m = view.Mouse();
  // Our own release sent on to the host after a missed one: the host's alone.
  if (m.synthesisingRelease) return true;
  // A release without a press seen by the view is not the view's business.
  if (!m.mouseButtonDown) return false;
  m.mouseButtonDown = false;
  if (!view.Options().MouseEnabled || !view.IsInitialised() || !view.HasExtent()) return true;
  const PvPoint point{x, y};
  if (!CreationLayerHolds(view)) CancelCreation(view);
  if (m.pressTracked || m.rightPan) {
    m.rightPan = false;
    // A clicked line keeps its press tracked between clicks.
    if (m.dragState != kClickedLine) m.pressTracked = false;
    if (view.Mode() == kNodeEdit) NodeModeClick(view, point);
    // Creation states are numbered from kLineDrag (8) upwards; panning, rubber rectangles and edit
    // drags are numbered below it.
    if (m.dragState >= kLineDrag) {
      if (m.dragState == kClickedLine) {
        // The line goes on; a right-button pan during it still gets the part it uncovered.
        if (m.pannedSinceRender) {
          EraseBand(view, false);
          view.FullReDraw();
          RedrawBandAfterMove(view);
        }
      } else {
        FinishShapeDrag(view, point);
      }
      m.consumed = false;
      return true;
    }
    if (m.dragState == kRubberRect && m.rectShown) ReleaseRubberRect(view, shift);
    if (IsEditDrag(m.dragState)) FinishEditDrag(view, shift, point);
  }
  bool redraw = false;
  // Only a left release whose press became no drag and was not consumed acts as a click; this
  // includes a rectangle that was too small.
  if (m.dragState == kIdle && !m.consumed && button == kLeft) redraw = ClickAction(view, shift, point);
  EndNodeEditIfUnselected(view);
  if (redraw || m.pannedSinceRender) view.FullReDraw();
  m.dragState = kIdle;
  m.consumed = false;
  return true;
}

bool IsMouseButtonDown(const TMapView& view) { return view.Mouse().mouseButtonDown; }
int32_t DragState(const TMapView& view) { return view.Mouse().dragState; }
PvPoint LastMousePoint(const TMapView& view) { return view.Mouse().lastMousePoint; }
TPointD LastMouseMap(const TMapView& view) { return view.Mouse().lastMouseMap; }
const XorBuffer& Band(const TMapView& view) { return view.Mouse().xorBuffer; }
QImage PresentedFrame(const TMapView& view) {
  // Returns a copy of the frame; the window image itself stays as it is.
  return view.Mouse().xorBuffer.InvertedOver(view.WindowImage());
}

}  // namespace polvex
