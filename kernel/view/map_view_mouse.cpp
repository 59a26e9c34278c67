// The kernel's press, move and release handlers as a host reaches them, and
// the method records that hand them to hosts which wire them up themselves.
#include "kernel/view/map_view.h"
#include "kernel/view/mouse_modes.h"
#include "kernel/view/zooming.h"

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <utility>

namespace polvex {

using namespace mouse;

namespace {

int64_t Offset(int32_t to, int32_t from) { return int64_t{to} - int64_t{from}; }

Qt::KeyboardModifiers ModifiersOf(int32_t shift) {
  Qt::KeyboardModifiers m;
  if (shift & kShiftKey) m |= Qt::ShiftModifier;
  if (shift & kAltKey) m |= Qt::AltModifier;
  if (shift & kCtrlKey) m |= Qt::ControlModifier;
  return m;
}

}  // namespace

bool TMapView::OnMouseDown(QObject*, int32_t button, int32_t, int32_t x, int32_t y) {
  mouseButtonDown_ = true;
  if (!options_.MouseEnabled) return true;
  if (!initialised_ || !HasExtent()) return false;
  consumed_ = false;
  rightPan_ = false;
  SendEvent(EV_MOUSE_DOWN, 0);
  const PvPoint point{x, y};
  if (dragState_ == kClickedLine) {
    if (button == kLeft) {
      PressOnClickedLine(point);
      return false;
    }
    if (button == kRight) {
      pressPoint_ = point;
      rightPan_ = true;
    }
  }
  if (!pressTracked_) {
    noObjectYet_ = false;
    clearedAtPress_ = false;
    pressPoint_ = point;
    if (button == kLeft) {
      dragState_ = kIdle;
      StartCreation(point);
    }
    pressTracked_ = true;
  }
  return true;
}

void TMapView::StartCreation(PvPoint point) {
  anchorPoint_ = point;
  anchorMap_ = WindowToMap(point.x, point.y);
  if (!IsLayerIndex(editLayerIndex_)) return;
  const int32_t state = CreationStateOf(mode_);
  // The first point of a shape shows as one inverted pixel until the band follows.
  if (state != kIdle && state != kPointPending) {
    ShowBand({point});
    PresentBand();
    noObjectYet_ = true;
  }
  dragState_ = state;
}

void TMapView::PressOnClickedLine(PvPoint point) {
  if (point.x == anchorPoint_.x && point.y == anchorPoint_.y) {
    EndClickedLine();
    return;
  }
  EraseBand();
  FullDraw();
  noObjectYet_ = false;
  anchorPoint_ = point;
  anchorMap_ = WindowToMap(point.x, point.y);
}

void TMapView::EndClickedLine() {
  // The line's points are measured, not stored: no object results from them here.
  EraseBand();
  noObjectYet_ = false;
  dragState_ = kIdle;
  pressTracked_ = false;
  SendLengthEvent(0.0);
}

bool TMapView::OnMouseMove(QObject* sender, int32_t shift, int32_t x, int32_t y) {
  if (!options_.MouseEnabled) return true;
  if (dragState_ == kPointPending) return false;
  // The buttons held come with the move itself, so synthetic and real moves agree.
  const bool leftDown = shift & kLeftHeld;
  const bool rightDown = shift & kRightHeld;
  const PvPoint point{x, y};
  lastMovePoint_ = point;
  if (!initialised_ || !HasExtent()) return false;
  lastMousePoint_ = point;
  lastMouseMap_ = WindowToMap(x, y);

  if (!leftDown && !rightDown && mode_ != kSelectOrPan &&
      (dragState_ == kPanning || pressTracked_ || rightPan_) && dragState_ != kClickedLine) {
    HandleMissedRelease(sender, rightPan_ ? kRight : kLeft, shift, point);
    return true;
  }
  if (EditLayer() && dragState_ >= kLineDrag && MoveCreationBand(point)) return true;
  if (pressTracked_) {
    if (!(shift & (kLeftHeld | kRightHeld))) {
      pressTracked_ = false;
      return false;
    }
    if (std::llabs(Offset(x, pressPoint_.x)) < 2 && std::llabs(Offset(y, pressPoint_.y)) < 2)
      return true;
    MoveTrackedPress(shift, point);
  }
  return true;
}

bool TMapView::MoveCreationBand(PvPoint point) {
  switch (dragState_) {
    case kLineDrag:
    case kRectangleDrag:
      RedrawBand(point);
      return true;
    case kClickedLine:
      if (rightPan_) {
        EraseBand(false);
        PanStep(point);
        anchorPoint_ = MapToWindow(anchorMap_.x, anchorMap_.y);
      }
      RedrawBand(point);
      return true;
    case kEllipseDrag:
    case kArcDrag:
    case kFreehandLineDrag:
    case kFreehandRegionDrag:
      return true;
    default:
      return false;
  }
}

void TMapView::MoveTrackedPress(int32_t shift, PvPoint point) {
  if (dragState_ == kIdle) {
    if (!(shift & kLeftHeld)) {
      dragState_ = kPanning;  // a right drag pans in every mode
    } else if (mode_ == kPan) {
      dragState_ = kPanning;
    } else if (mode_ == kSelectOrPan) {
      if (std::llabs(Offset(point.x, pressPoint_.x)) > 10 ||
          std::llabs(Offset(point.y, pressPoint_.y)) > 10)
        dragState_ = kPanning;
    } else if (DragsRubberRect(mode_)) {
      dragState_ = kRubberRect;
      anchorPoint_ = pressPoint_;
      anchorMap_ = WindowToMap(pressPoint_.x, pressPoint_.y);
    }
  }
  if (dragState_ == kPanning) PanStep(point);
  else if (dragState_ == kRubberRect) DrawRubberRect(point);
}

void TMapView::PanStep(PvPoint point) {
  const double dx = static_cast<double>(Offset(point.x, pressPoint_.x));
  const double dy = static_cast<double>(Offset(point.y, pressPoint_.y));
  pressPoint_ = point;
  transform_ = transform_.Shifted(dx, dy);
  ClampToMapExtent();
  // With an off-screen bitmap of window size the pan only copies what it holds;
  // the release renders the rest.
  if (options_.HideSizeFactor == 1.0f) {
    panning_ = true;
    pannedSinceRender_ = true;
  }
  FullDraw();
  panning_ = false;
}

bool TMapView::OnMouseUp(QObject*, int32_t button, int32_t shift, int32_t x, int32_t y) {
  // Our own release sent on to the host after a missed one: the host's alone.
  if (synthesisingRelease_) return true;
  // A release without a press seen by the view is not the view's business.
  if (!mouseButtonDown_) return false;
  mouseButtonDown_ = false;
  if (!options_.MouseEnabled || !initialised_ || !HasExtent()) return true;
  const PvPoint point{x, y};
  if (pressTracked_ || rightPan_) {
    rightPan_ = false;
    if (dragState_ != kClickedLine) pressTracked_ = false;
    if (dragState_ >= kLineDrag) {
      if (dragState_ == kClickedLine) {
        // The line goes on; a right-button pan during it still gets the part it uncovered.
        if (pannedSinceRender_) {
          EraseBand(false);
          FullReDraw();
          RedrawBandAfterMove();
        }
      } else {
        // A dragged shape ends with its band; the drag makes no object here.
        EraseBand();
        dragState_ = kIdle;
      }
      consumed_ = false;
      return true;
    }
    if (dragState_ == kRubberRect && rectShown_) ReleaseRubberRect(shift);
  }
  if (dragState_ == kIdle && !consumed_ && button == kLeft) ClickAction(shift, point);
  if (pannedSinceRender_) FullReDraw();
  dragState_ = kIdle;
  consumed_ = false;
  return true;
}

void TMapView::ReleaseRubberRect(int32_t shift) {
  EraseBand();
  rectShown_ = false;
  const TRectI r = rubberRect_;
  if (int64_t{r.right} - r.left < 8 || int64_t{r.bottom} - r.top < 8) {
    dragState_ = kIdle;  // too small for a rectangle: a click
    return;
  }
  if (mode_ == kZoomIn || mode_ == kZoomOut || mode_ == kZoomRectSelect) {
    ZoomRect(*this, r.left, r.top, r.right, r.bottom, (shift & kAltKey) != 0);
    FullReDraw();
  }
}

void TMapView::ClickAction(int32_t shift, PvPoint point) {
  EraseBand();
  const bool alt = shift & kAltKey;
  const double factor = ZoomBase();
  if (mode_ == kZoomIn) ZoomAt(*this, point.x, point.y, alt ? 1.0 / factor : factor);
  else if (mode_ == kZoomOut) ZoomAt(*this, point.x, point.y, alt ? factor : 1.0 / factor);
  clearedAtPress_ = false;
}

void TMapView::HandleMissedRelease(QObject* sender, int32_t button, int32_t shift, PvPoint point) {
  // The press was seen (a press is tracked), only its release went elsewhere.
  mouseButtonDown_ = true;
  const bool chain = OnMouseUp(sender, button, shift, point.x, point.y);
  if (!chain || !host_ || sender != host_.data()) return;
  // The host gets the release it missed too; the kernel must not see it again.
  const Qt::MouseButton qtButton = button == kRight ? Qt::RightButton : Qt::LeftButton;
  const QPointF local(point.x, point.y);
  QMouseEvent release(QEvent::MouseButtonRelease, local, host_->mapToGlobal(local), qtButton,
                      Qt::NoButton, ModifiersOf(shift));
  const bool before = std::exchange(synthesisingRelease_, true);
  QApplication::sendEvent(host_, &release);
  synthesisingRelease_ = before;
}

namespace {

TMapView* ViewOf(void* data) { return static_cast<TMapView*>(data); }

void MouseDownEntry(void* data, void* sender, int32_t button, int32_t shift, int32_t x, int32_t y) {
  ViewOf(data)->OnMouseDown(static_cast<QObject*>(sender), button, shift, x, y);
}
void MouseUpEntry(void* data, void* sender, int32_t button, int32_t shift, int32_t x, int32_t y) {
  ViewOf(data)->OnMouseUp(static_cast<QObject*>(sender), button, shift, x, y);
}
void MouseMoveEntry(void* data, void* sender, int32_t shift, int32_t x, int32_t y) {
  ViewOf(data)->OnMouseMove(static_cast<QObject*>(sender), shift, x, y);
}
void MouseWheelEntry(void* data, void* sender, int32_t shift, int32_t delta, const PvPoint* pos,
                     uint8_t* handled) {
  const bool before = handled && *handled;
  bool after = before;
  ViewOf(data)->OnMouseWheel(static_cast<QObject*>(sender), shift, delta,
                             pos ? *pos : PvPoint{0, 0}, after);
  // The host's flag is written only when the kernel changed its answer.
  if (handled && after != before) *handled = after ? 1 : 0;
}
void PaintEntry(void* data, void* sender) { ViewOf(data)->OnPaint(static_cast<QObject*>(sender)); }

template <typename Fn>
PvMethod MethodOf(Fn fn, TMapView* view) {
  return {reinterpret_cast<void*>(fn), view};
}

}  // namespace

// The records point at the kernel's handlers and are never stored as the
// view's chained handlers, so a handler cannot end up calling itself.
PvMethod TMapView::MouseDownHandler() { return MethodOf(&MouseDownEntry, this); }
PvMethod TMapView::MouseMoveHandler() { return MethodOf(&MouseMoveEntry, this); }
PvMethod TMapView::MouseUpHandler() { return MethodOf(&MouseUpEntry, this); }
PvMethod TMapView::MouseWheelHandler() { return MethodOf(&MouseWheelEntry, this); }
PvMethod TMapView::PaintHandler() { return MethodOf(&PaintEntry, this); }

}  // namespace polvex
