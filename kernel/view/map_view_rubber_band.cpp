// Rubber bands of the view: the dotted line or rectangle that follows the
// pointer, kept in the XOR buffer. A hostless view inverts the pixels of the
// host's image itself; a view on a widget leaves its window image alone and
// inverts the pixels each time the frame is presented.
#include "kernel/view/map_view.h"
#include "kernel/view/mouse_modes.h"

#include <algorithm>

namespace polvex {

using namespace mouse;

namespace {

// The window's pixel (0, 0) on the surface a hostless view draws into.
PvPoint OriginOn(const TRectI& window) { return {window.left, window.top}; }

}  // namespace

size_t TMapView::BandCapacity() const {
  // Room for a band round the whole off-screen bitmap.
  return 2 * static_cast<size_t>(std::max(hideWidth_ + hideHeight_, 0));
}

void TMapView::ShowBand(const std::vector<PvPoint>& dots) {
  xorBuffer_.SetCapacity(BandCapacity());
  xorBuffer_.Invert(dots, hostless_ ? WindowSurface() : nullptr, OriginOn(WindowRect()));
}

void TMapView::EraseBand(bool present) {
  if (xorBuffer_.Empty()) return;
  xorBuffer_.Restore(hostless_ ? WindowSurface() : nullptr, OriginOn(WindowRect()));
  if (present) PresentBand();
}

void TMapView::PresentBand() {
  if (!hostless_) PresentWindow();
}

void TMapView::DrawRubberRect(PvPoint pointer) {
  EraseBand(false);
  rectShown_ = false;
  if (pointer.x != anchorPoint_.x && pointer.y != anchorPoint_.y) {
    ShowBand(XorBuffer::RectangleDots(anchorPoint_, pointer, BandCapacity()));
    rubberRect_ = {std::min(anchorPoint_.x, pointer.x), std::min(anchorPoint_.y, pointer.y),
                   std::max(anchorPoint_.x, pointer.x), std::max(anchorPoint_.y, pointer.y)};
    rectShown_ = true;
  }
  PresentBand();
}

void TMapView::RedrawBand(PvPoint pointer) {
  switch (dragState_) {
    case kRubberRect:
      DrawRubberRect(pointer);
      return;
    case kLineDrag:
    case kClickedLine:
      EraseBand(false);
      ShowBand(XorBuffer::LineDots(anchorPoint_, pointer, BandCapacity()));
      PresentBand();
      SendLengthEvent(WindowDistance(anchorPoint_, pointer));
      return;
    case kRectangleDrag:
      EraseBand(false);
      ShowBand(XorBuffer::RectangleDots(anchorPoint_, pointer, BandCapacity()));
      PresentBand();
      return;
    default:
      return;
  }
}

void TMapView::RedrawBandAfterMove() {
  anchorPoint_ = MapToWindow(anchorMap_.x, anchorMap_.y);
  RedrawBand(lastMovePoint_);
}

}  // namespace polvex
