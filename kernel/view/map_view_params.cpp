// The view's options record, the mouse mode, and their checks.
#include "kernel/model/layer.h"
#include "kernel/model/node_editing.h"
#include "kernel/model/small_helpers.h"
#include "kernel/model/selection.h"
#include "kernel/view/map_view.h"
#include "kernel/view/view_param_checks.h"
#include "kernel/view/view_rects.h"

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <cstdlib>

namespace polvex {

namespace {
// Mouse modes the view itself looks at when the mode changes.
enum : int32_t {
  // mode_ values that ChangeMode checks: entering and leaving the info mode saves and restores
  // SelectFlags, and the modes from MODE_FIRST_EDIT to MODE_LAST_EDIT need an edit layer.
  MODE_SELECT_RECT = 3,
  MODE_INFO = 5,
  MODE_FIRST_EDIT = 6,
  MODE_NODE_EDIT = 14,
  MODE_LAST_EDIT = 15,
  MODE_SELECT_POLYGON = 17,
};
}  // namespace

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
// Values of ArcPoints outside this range are replaced by the current value in KeepSaneValues.
constexpr int32_t kMinArcPoints = 3;
constexpr int32_t kMaxArcPoints = 100000;

// std::abs(INT32_MIN) overflows, so it maps to INT32_MAX. The flag options pass through this, so
// -1 is stored as 1.
int32_t Abs(int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); }

bool IsFinite(double v) { return std::isfinite(v); }

}  // namespace

// A value that cannot be taken is replaced in p itself by the current option, so the caller sees
// what was used. The centre falls back to the one shown, and the four fixed-extent bounds are
// replaced together, so old and new bounds never mix. WheelDivisor rejects only 0, and
// HideSizeFactor must lie in [0, 8].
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

// The centre is the map point at the middle of the surface; without a device it reads as (0, 0).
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

namespace {

// Takes a changed fixed extent; whether anything changed.
bool TakeFixedExtent(TMapViewParam& options, const TMapViewParam& p) {
  // Abs makes a stored 1 equal an asked -1, so flipping only the sign of the flag counts as no
  // change.
  if (Abs(p.FixedExtent) == options.FixedExtent && p.FixedXMin == options.FixedXMin &&
      p.FixedYMin == options.FixedYMin && p.FixedXMax == options.FixedXMax && p.FixedYMax == options.FixedYMax)
    return false;
  options.FixedExtent = Abs(p.FixedExtent);
  options.FixedXMin = p.FixedXMin;
  options.FixedYMin = p.FixedYMin;
  options.FixedXMax = p.FixedXMax;
  options.FixedYMax = p.FixedYMax;
  return true;
}

// Puts the asked centre at the middle of the surface at the asked scale; a scale
// that cannot be taken leaves the origin as it was and writes back the centre shown.
void PlaceAtAskedCentre(TMapView& view, TMapViewParam& p, const TViewTransform& before, PvSize surface) {
  const TPointD middle{surface.width / 2.0, surface.height / 2.0};
  // The origin is set first so that TrySetScale starts from the placed origin; on success only the
  // clamp follows.
  const TViewTransform placed = TViewTransform::Placing(p.Scale, {p.CenterX, p.CenterY}, middle);
  view.SetOrigin(placed.x0, placed.y0);
  if (p.Scale == view.K() || TrySetScale(view, p.Scale)) {
    view.ClampToMapExtent();
    return;
  }
  // The asked scale failed: the origin goes back, and p gets the centre now shown, so the caller
  // learns where the map really is.
  view.SetOrigin(before.x0, before.y0);
  view.ClampToMapExtent();
  const TPointD restored = view.WindowToMap(middle.x, middle.y);
  p.CenterX = restored.x;
  p.CenterY = restored.y;
  view.SendScaleChanged();
}

// The view's scale limits; turning ScaleAsWidth over turns every limit between
// factor and shown width, the layers' too, and writes the view's back.
void TakeScaleLimits(TMapView& view, TMapViewParam& options, TMapViewParam& p, int width) {
  // The limits are always taken. When ScaleAsWidth flips, p's limits are read in the old
  // convention and then turned into the new one, along with every layer's, and written back to p.
  options.ScaleMin = p.ScaleMin;
  options.ScaleMax = p.ScaleMax;
  if (Abs(p.ScaleAsWidth) == options.ScaleAsWidth) return;
  options.ScaleAsWidth = Abs(p.ScaleAsWidth);
  options.ScaleMin = InvertScale(options.ScaleMin, width);
  options.ScaleMax = InvertScale(options.ScaleMax, width);
  for (int32_t i = 0; i < view.LayerCount(); ++i) view.LayerAt(i)->InvertScales(width);
  p.ScaleMin = options.ScaleMin;
  p.ScaleMax = options.ScaleMax;
}

void TakeHandlingOptions(TMapViewParam& options, const TMapViewParam& p, bool hasDevice) {
  options.KeepViewOnResize = Abs(p.KeepViewOnResize);
  // Without a device the mouse setting is left unchanged.
  if (hasDevice) options.MouseEnabled = Abs(p.MouseEnabled);
  options.InfoSetsCurrent = Abs(p.InfoSetsCurrent);
  options.RasterPalette = p.RasterPalette;
  options.BusyCursor = Abs(p.BusyCursor);
  options.WheelReverse = Abs(p.WheelReverse);
  options.EventMask = p.EventMask;
  options.ErrorsAsEvents = Abs(p.ErrorsAsEvents);
}

// A new off-screen size rule resizes the bitmaps; the area shown stays shown.
void TakeHideSize(TMapView& view, TMapViewParam& options, const TMapViewParam& p) {
  // Nothing changes unless the factor or the exact flag differs; the shown rectangle is saved
  // before the bitmaps are resized and fitted again afterwards.
  if (p.HideSizeFactor == options.HideSizeFactor && Abs(p.HideSizeExact) == options.HideSizeExact) return;
  const bool keepShown = view.HasExtent();
  const TRectD shown = keepShown ? WindowExtent(view) : TRectD{};
  options.HideSizeFactor = p.HideSizeFactor;
  options.HideSizeExact = Abs(p.HideSizeExact);
  AdjustToViewSize(view);
  if (!keepShown) return;
  if (FitRect(view, shown)) CentreRect(view, shown);
  view.SendScaleChanged();
}

void TakeDrawingOptions(TMapViewParam& options, const TMapViewParam& p) {
  // These are copied as they are; ZoomFactor, WheelDivisor and ArcPoints were already checked by
  // KeepSaneValues.
  options.HideSizeFromBitmaps = Abs(p.HideSizeFromBitmaps);
  options.DrawingEnabled = Abs(p.DrawingEnabled);
  options.ZoomFactor = p.ZoomFactor;
  options.WheelDivisor = p.WheelDivisor;
  options.ArcPoints = p.ArcPoints;
  options.KeyMovingTurns3D = p.KeyMovingTurns3D;
  options.NoRegionMerge = p.NoRegionMerge;
  options.EditRestrictions = p.EditRestrictions;
}

}  // namespace

// param is both input and output: sanitised values, the centre actually shown after a refused
// scale, and turned scale limits are written back to the caller.
void TMapView::SetMapViewParam(TMapViewParam& param) {
  const PvSize surface = SurfaceSize();
  const TPointD centre =
      HasDevice() ? WindowToMap(surface.width / 2.0, surface.height / 2.0) : TPointD{0.0, 0.0};
  KeepSaneValues(param, options_, centre);

  const TViewTransform before = transform_;
  // Only the low byte counts: a Mode of 0x105 selects mode 5.
  const auto mode = static_cast<uint8_t>(param.Mode & 0xFF);
  // A refused mode change is ignored, and mode_ keeps its old value.
  if (mode != mode_) ChangeMode(mode);
  options_.ClampToExtent = Abs(param.ClampToExtent);
  if (TakeFixedExtent(options_, param)) RecalcMapExtent();

  // Without a device there is no surface to centre on, so the origin goes to zero.
  if (HasDevice()) PlaceAtAskedCentre(*this, param, before, surface);
  else SetOrigin(0.0, 0.0);

  // Selected objects take their selection styles from the layers, which look
  // at this flag when they draw.
  const bool lookChanged = ((options_.SelectFlags ^ param.SelectFlags) & 1) != 0;
  options_.SelectFlags = param.SelectFlags;
  if (lookChanged)
    for (const auto& layer : layers_) RefreshSelStyles(*layer);
  TakeScaleLimits(*this, options_, param, surface.width);
  TakeHandlingOptions(options_, param, HasDevice());
  if (HasDevice()) TakeHideSize(*this, options_, param);
  TakeDrawingOptions(options_, param);
}

bool TMapView::ChangeMode(uint8_t mode) {
  const int32_t m = mode;
  if (m == mode_) return true;
  // Leaving the info mode for a selection mode restores the flags saved on entering it.
  if ((m == MODE_SELECT_RECT || m == MODE_SELECT_POLYGON) && mode_ == MODE_INFO)
    options_.SelectFlags = savedSelectFlags_;
  if (m == MODE_INFO) {
    savedSelectFlags_ = options_.SelectFlags;
    // The info mode forces SelectFlags to 1 while it lasts.
    options_.SelectFlags = 1;
  }
  // Node editing needs an object of the edit layer in node editing.
  if (m == MODE_NODE_EDIT && (!EditLayer() || !IsEditNode(*EditLayer()))) return false;
  if (m >= MODE_FIRST_EDIT && m <= MODE_LAST_EDIT) {
    // Checked directly against the list size, so -1 and stale indices both refuse the edit modes.
    const bool editIndexValid =
        editLayerIndex_ >= 0 && static_cast<size_t>(editLayerIndex_) < layers_.size();
    if (!editIndexValid) return false;
  }
  mode_ = m;
  return true;
}

}  // namespace polvex
