// The off-screen bitmaps of a view and bringing the window up to date.
#include "kernel/view/map_view.h"

#include <algorithm>
#include <cmath>

namespace polvex {

namespace {
constexpr int32_t kMinHideWidth = 2000;
constexpr int32_t kMinHideHeight = 1600;

// One dimension by the default rule: at least twice the surface, remade only
// when the surface outgrows half of it or shrinks below a quarter.
int32_t DefaultHideDimension(int32_t current, int32_t surface, int32_t minimum) {
  int32_t size = std::max(current, minimum);
  const double twice = 2.0 * surface;
  if (size < twice || (size > 4.0 * surface && size > minimum))
    size = std::max(static_cast<int32_t>(std::trunc(twice)), minimum);
  return size;
}

QRgb RgbOf(pv_colorref color) {
  return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
}  // namespace

bool TMapView::CalcHideSize(PvSize surface, bool exact) {
  const int32_t oldWidth = hideWidth_;
  const int32_t oldHeight = hideHeight_;
  const double f = options_.HideSizeFactor;
  if (f == 0.0) {
    hideWidth_ = DefaultHideDimension(hideWidth_, surface.width, kMinHideWidth);
    hideHeight_ = DefaultHideDimension(hideHeight_, surface.height, kMinHideHeight);
  } else {
    const auto width = static_cast<int32_t>(std::trunc(surface.width * f));
    const auto height = static_cast<int32_t>(std::trunc(surface.height * f));
    hideWidth_ = exact ? width : std::max(hideWidth_, width);
    hideHeight_ = exact ? height : std::max(hideHeight_, height);
  }
  return hideWidth_ != oldWidth || hideHeight_ != oldHeight;
}

void TMapView::MakeHideBitmaps() {
  if (options_.HideSizeFromBitmaps && !hideBitmap_.isNull()) {
    hideWidth_ = hideBitmap_.width();
    hideHeight_ = hideBitmap_.height();
  } else {
    hideBitmap_ = QImage(hideWidth_, hideHeight_, QImage::Format_RGB32);
    overlayBitmap_ = QImage(hideWidth_, hideHeight_, QImage::Format_RGB32);
  }
  pointBufferSize_ = (hideWidth_ + hideHeight_) * 2;
  pointBuffer_.assign(static_cast<size_t>(pointBufferSize_), PvPoint{0, 0});
  if (!overlayBitmap_.isNull()) overlayBitmap_.fill(RgbOf(bgColor_));
  const PvSize surface = SurfaceSize();
  hideOffsetX_ = (hideWidth_ - surface.width) / 2.0;
  hideOffsetY_ = (hideHeight_ - surface.height) / 2.0;
}

void TMapView::AdjustToViewSize() {
  const PvSize surface = SurfaceSize();
  if (CalcHideSize(surface, options_.HideSizeExact != 0)) MakeHideBitmaps();
  hideOffsetX_ = (hideWidth_ - surface.width) / 2.0;
  hideOffsetY_ = (hideHeight_ - surface.height) / 2.0;
}

void TMapView::ClearHideBitmap() {
  if (options_.DrawingEnabled && !hideBitmap_.isNull()) hideBitmap_.fill(RgbOf(bgColor_));
}

void TMapView::FullDraw() {
  // Nothing to draw without a device, layers, an extent, or with drawing off.
  if (!HasDevice() || layers_.empty() || !HasExtent() || !options_.DrawingEnabled) return;
}

bool TMapView::OnPaint(QObject* sender) {
  if (!active_ || !HasExtent()) return true;
  paintSender_ = sender;
  FullDraw();
  return true;
}

}  // namespace polvex
