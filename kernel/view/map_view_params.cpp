// The view's options record, the mouse mode, and their checks.
#include "kernel/model/layer.h"
#include "kernel/model/small_helpers.h"
#include "kernel/view/map_view.h"

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <cstdlib>

namespace polvex {

// The record's bytes are an interface and a file format: every field has its place.
static_assert(std::is_standard_layout_v<TMapViewParam> && sizeof(TMapViewParam) == 256);
static_assert(offsetof(TMapViewParam, Mode) == 0 && offsetof(TMapViewParam, Scale) == 8);
static_assert(offsetof(TMapViewParam, CenterX) == 16 && offsetof(TMapViewParam, CenterY) == 24);
static_assert(offsetof(TMapViewParam, SelectFlags) == 32);
static_assert(offsetof(TMapViewParam, KeepViewOnResize) == 36);
static_assert(offsetof(TMapViewParam, ScaleMin) == 40 && offsetof(TMapViewParam, ScaleMax) == 48);
static_assert(offsetof(TMapViewParam, MouseEnabled) == 56);
static_assert(offsetof(TMapViewParam, InfoSetsCurrent) == 60);
static_assert(offsetof(TMapViewParam, RasterPalette) == 64);
static_assert(offsetof(TMapViewParam, BusyCursor) == 68);
static_assert(offsetof(TMapViewParam, ClampToExtent) == 72);
static_assert(offsetof(TMapViewParam, WheelReverse) == 76);
static_assert(offsetof(TMapViewParam, EventMask) == 80);
static_assert(offsetof(TMapViewParam, HideSizeFactor) == 84);
static_assert(offsetof(TMapViewParam, FixedExtent) == 88);
static_assert(offsetof(TMapViewParam, FixedXMin) == 96 && offsetof(TMapViewParam, FixedYMin) == 104);
static_assert(offsetof(TMapViewParam, FixedXMax) == 112 && offsetof(TMapViewParam, FixedYMax) == 120);
static_assert(offsetof(TMapViewParam, ScaleAsWidth) == 128);
static_assert(offsetof(TMapViewParam, ErrorsAsEvents) == 132);
static_assert(offsetof(TMapViewParam, HideSizeExact) == 136);
static_assert(offsetof(TMapViewParam, HideSizeFromBitmaps) == 140);
static_assert(offsetof(TMapViewParam, DrawingEnabled) == 144);
static_assert(offsetof(TMapViewParam, ZoomFactor) == 148);
static_assert(offsetof(TMapViewParam, WheelDivisor) == 152);
static_assert(offsetof(TMapViewParam, ArcPoints) == 156);
static_assert(offsetof(TMapViewParam, KeyMovingTurns3D) == 160);
static_assert(offsetof(TMapViewParam, NoRegionMerge) == 164);
static_assert(offsetof(TMapViewParam, EditRestrictions) == 168);
static_assert(offsetof(TMapViewParam, Reserved3) == 172);

namespace {

// Limits on options that size allocations or divide: values outside are not taken.
constexpr float kMaxHideSizeFactor = 8.0f;
constexpr int32_t kMinArcPoints = 3;
constexpr int32_t kMaxArcPoints = 100000;

int32_t Abs(int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); }

bool IsFinite(double v) { return std::isfinite(v); }


// Values that would break the view (non-finite numbers, zero divisors, absurd
// sizes) are replaced by the view's current ones before anything is applied.
void KeepSaneValues(TMapViewParam& p, const TMapViewParam& current, TPointD centre) {
  if (!IsFinite(p.CenterX) || !IsFinite(p.CenterY)) {
    p.CenterX = centre.x;
    p.CenterY = centre.y;
  }
  if (!IsFinite(p.ScaleMin)) p.ScaleMin = current.ScaleMin;
  if (!IsFinite(p.ScaleMax)) p.ScaleMax = current.ScaleMax;
  if (!IsFinite(p.FixedXMin) || !IsFinite(p.FixedYMin) || !IsFinite(p.FixedXMax) ||
      !IsFinite(p.FixedYMax)) {
    p.FixedXMin = current.FixedXMin;
    p.FixedYMin = current.FixedYMin;
    p.FixedXMax = current.FixedXMax;
    p.FixedYMax = current.FixedYMax;
  }
  if (!std::isfinite(p.ZoomFactor) || p.ZoomFactor <= 0.0f) p.ZoomFactor = current.ZoomFactor;
  if (p.WheelDivisor == 0) p.WheelDivisor = current.WheelDivisor;
  if (!std::isfinite(p.HideSizeFactor) || p.HideSizeFactor < 0.0f ||
      p.HideSizeFactor > kMaxHideSizeFactor)
    p.HideSizeFactor = current.HideSizeFactor;
  if (p.ArcPoints < kMinArcPoints || p.ArcPoints > kMaxArcPoints) p.ArcPoints = current.ArcPoints;
}

}  // namespace

void TMapView::GetMapViewParam(TMapViewParam& param) const {
  param = options_;
  param.Mode = mode_;
  param.Scale = transform_.k;
  if (HasDevice()) {
    const PvSize s = SurfaceSize();
    const TPointD centre = WindowToMap(s.width / 2.0, s.height / 2.0);
    param.CenterX = centre.x;
    param.CenterY = centre.y;
  } else {
    param.CenterX = 0.0;
    param.CenterY = 0.0;
  }
}

void TMapView::SetMapViewParam(TMapViewParam& param) {
  const PvSize surface = SurfaceSize();
  const TPointD centre =
      HasDevice() ? WindowToMap(surface.width / 2.0, surface.height / 2.0) : TPointD{0.0, 0.0};
  KeepSaneValues(param, options_, centre);

  const TViewTransform saved = transform_;
  const auto mode = static_cast<uint8_t>(param.Mode & 0xFF);
  if (mode != mode_) ChangeMode(mode);
  options_.ClampToExtent = Abs(param.ClampToExtent);

  if (Abs(param.FixedExtent) != options_.FixedExtent || param.FixedXMin != options_.FixedXMin ||
      param.FixedYMin != options_.FixedYMin || param.FixedXMax != options_.FixedXMax ||
      param.FixedYMax != options_.FixedYMax) {
    options_.FixedExtent = Abs(param.FixedExtent);
    options_.FixedXMin = param.FixedXMin;
    options_.FixedYMin = param.FixedYMin;
    options_.FixedXMax = param.FixedXMax;
    options_.FixedYMax = param.FixedYMax;
    RecalcMapExtent();
  }

  if (!HasDevice()) {
    transform_.x0 = transform_.y0 = 0.0;
  } else {
    const TViewTransform placed = TViewTransform::Placing(param.Scale, {param.CenterX, param.CenterY},
                                                          {surface.width / 2.0, surface.height / 2.0});
    transform_.x0 = placed.x0;
    transform_.y0 = placed.y0;
    if (param.Scale == transform_.k) {
      ClampToMapExtent();
    } else if (TrySetScale(param.Scale)) {
      ClampToMapExtent();
    } else {
      transform_.x0 = saved.x0;
      transform_.y0 = saved.y0;
      ClampToMapExtent();
      const TPointD restored = WindowToMap(surface.width / 2.0, surface.height / 2.0);
      param.CenterX = restored.x;
      param.CenterY = restored.y;
      SendScaleChanged();
    }
  }

  // Selected objects take their selection styles from the layers, which look
  // at this flag when they draw.
  options_.SelectFlags = param.SelectFlags;

  options_.ScaleMin = param.ScaleMin;
  options_.ScaleMax = param.ScaleMax;
  if (Abs(param.ScaleAsWidth) != options_.ScaleAsWidth) {
    options_.ScaleAsWidth = Abs(param.ScaleAsWidth);
    const int n = surface.width;
    options_.ScaleMin = InvertScale(options_.ScaleMin, n);
    options_.ScaleMax = InvertScale(options_.ScaleMax, n);
    for (const auto& layer : layers_) layer->InvertScales(n);
    param.ScaleMin = options_.ScaleMin;
    param.ScaleMax = options_.ScaleMax;
  }

  options_.KeepViewOnResize = Abs(param.KeepViewOnResize);
  if (HasDevice()) options_.MouseEnabled = Abs(param.MouseEnabled);
  options_.InfoSetsCurrent = Abs(param.InfoSetsCurrent);
  options_.RasterPalette = param.RasterPalette;
  options_.BusyCursor = Abs(param.BusyCursor);
  options_.WheelReverse = Abs(param.WheelReverse);
  options_.EventMask = param.EventMask;
  options_.ErrorsAsEvents = Abs(param.ErrorsAsEvents);

  if (HasDevice() && (param.HideSizeFactor != options_.HideSizeFactor ||
                      Abs(param.HideSizeExact) != options_.HideSizeExact)) {
    if (!HasExtent()) {
      options_.HideSizeFactor = param.HideSizeFactor;
      options_.HideSizeExact = Abs(param.HideSizeExact);
      AdjustToViewSize();
    } else {
      const TRectD shown = WindowExtent();
      options_.HideSizeFactor = param.HideSizeFactor;
      options_.HideSizeExact = Abs(param.HideSizeExact);
      AdjustToViewSize();
      if (FitRect(shown)) CentreRect(shown);
      SendScaleChanged();
    }
  }

  options_.HideSizeFromBitmaps = Abs(param.HideSizeFromBitmaps);
  options_.DrawingEnabled = Abs(param.DrawingEnabled);
  options_.ZoomFactor = param.ZoomFactor;
  options_.WheelDivisor = param.WheelDivisor;
  options_.ArcPoints = param.ArcPoints;
  options_.KeyMovingTurns3D = param.KeyMovingTurns3D;
  options_.NoRegionMerge = param.NoRegionMerge;
  options_.EditRestrictions = param.EditRestrictions;
}

bool TMapView::ChangeMode(uint8_t mode) {
  const int32_t m = mode;
  if (m == mode_) return true;
  if ((m == MODE_SELECT_RECT || m == MODE_SELECT_POLYGON) && mode_ == MODE_INFO)
    options_.SelectFlags = savedSelectFlags_;
  if (m == MODE_INFO) {
    savedSelectFlags_ = options_.SelectFlags;
    options_.SelectFlags = 1;
  }
  // Node editing needs an object of the edit layer in node editing.
  if (m == MODE_NODE_EDIT && (!EditLayer() || !EditLayer()->IsEditNode())) return false;
  if (m >= MODE_FIRST_EDIT && m <= MODE_LAST_EDIT) {
    const bool editIndexValid =
        editLayerIndex_ >= 0 && static_cast<size_t>(editLayerIndex_) < layers_.size();
    if (!editIndexValid) return false;
  }
  mode_ = m;
  return true;
}

}  // namespace polvex
