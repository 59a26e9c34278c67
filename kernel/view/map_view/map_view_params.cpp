/*
 * Reads and writes a view's option record and changes its mouse mode, background colour and
 * relative symbol size. SetMapViewParam first replaces non-finite or out-of-range values in the
 * incoming record with the current options. It then applies the record in a fixed order: mode,
 * clamp flag and fixed extent, centre and scale, selection flags, scale limits, handling options,
 * off-screen size and drawing options. Some steps write back into the caller's record, so
 * afterwards it can hold the centre and scale limits actually in force. The static_asserts pin the
 * record's byte layout.
 */
#include "kernel/view/map_view/map_view_params.h"

#include "kernel/model/layer.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/model/selection/selection.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/system_colors.h"
#include "kernel/view/map_view/view_param_checks.h"
#include "kernel/view/drawing/view_rects.h"

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <cstdlib>

namespace polvex {

namespace {
// Mouse modes the view itself looks at when the mode changes.
enum : int32_t {
  // Modes 6 to 15 are edit modes, which ChangeMode allows only with an edit layer.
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
// Range of arc points taken; values outside it keep the current count.
constexpr int32_t kMinArcPoints = 3;
constexpr int32_t kMaxArcPoints = 100000;

// std::abs has no result for INT32_MIN, so it maps to INT32_MAX. Flags are stored as absolute
// values, so -1 and 1 both mean on.
int32_t Abs(int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); }

bool IsFinite(double v) { return std::isfinite(v); }

}  // namespace

// A non-finite centre coordinate replaces both coordinates with centre. A non-finite fixed corner
// replaces all four corners as a group. ZoomFactor 0 or NaN, HideSizeFactor 9 and ArcPoints 2 each
// keep the current value.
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
  // Only zero is refused; a negative divisor passes.
  if (p.WheelDivisor == 0) p.WheelDivisor = current.WheelDivisor;
  if (!std::isfinite(p.HideSizeFactor) || p.HideSizeFactor < 0.0f ||
      p.HideSizeFactor > kMaxHideSizeFactor)
    p.HideSizeFactor = current.HideSizeFactor;
  if (p.ArcPoints < kMinArcPoints || p.ArcPoints > kMaxArcPoints) p.ArcPoints = current.ArcPoints;
}

// Copies the stored options, then overrides Mode, Scale and the centre with live values. The
// centre is the map point under the surface's middle, or 0,0 without a device.
void GetMapViewParam(const TMapView& view, TMapViewParam& param) {
  param = view.Options();
  param.Mode = view.Mode();
  param.Scale = view.Transform().k;
  if (view.HasDevice()) {
    const PvSize s = view.SurfaceSize();
    const TPointD centre = view.Transform().ToMap(s.width / 2.0, s.height / 2.0);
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
  // FixedExtent is compared by absolute value, so flipping its sign alone is no change; the
  // corners must match exactly.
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
  // The middle of an 800x600 surface is 400,300.
  const TPointD middle{surface.width / 2.0, surface.height / 2.0};
  const TViewTransform placed = TViewTransform::Placing(p.Scale, {p.CenterX, p.CenterY}, middle);
  view.SetOrigin(placed.x0, placed.y0);
  // An equal scale needs no TrySetScale. A refused scale falls through to restore the old origin.
  if (p.Scale == view.Transform().k || TrySetScale(view, p.Scale)) {
    view.ClampToMapExtent();
    return;
  }
  // The old origin is restored and the old scale stays, and the caller's record gets back the
  // centre now shown.
  view.SetOrigin(before.x0, before.y0);
  view.ClampToMapExtent();
  const TPointD restored = view.Transform().ToMap(middle.x, middle.y);
  p.CenterX = restored.x;
  p.CenterY = restored.y;
  view.SendScaleChanged();
}

// The view's scale limits; turning ScaleAsWidth over turns every limit between
// factor and shown width, the layers' too, and writes the view's back.
void TakeScaleLimits(TMapView& view, TMapViewParam& options, TMapViewParam& p, int width) {
  options.ScaleMin = p.ScaleMin;
  options.ScaleMax = p.ScaleMax;
  // Only a change of the ScaleAsWidth flag converts; otherwise the limits are taken as given.
  if (Abs(p.ScaleAsWidth) == options.ScaleAsWidth) return;
  options.ScaleAsWidth = Abs(p.ScaleAsWidth);
  // The conversion uses the surface width, which is 0 without a device, for the view's limits and
  // for each layer's.
  options.ScaleMin = InvertScale(options.ScaleMin, width);
  options.ScaleMax = InvertScale(options.ScaleMax, width);
  for (int32_t i = 0; i < view.LayerCount(); ++i) view.LayerAt(i)->InvertScales(width);
  p.ScaleMin = options.ScaleMin;
  p.ScaleMax = options.ScaleMax;
}

void TakeHandlingOptions(TMapViewParam& options, const TMapViewParam& p, bool hasDevice) {
  // MouseEnabled changes only with a device; otherwise it keeps the 0 that SetDefaults gave it.
  options.KeepViewOnResize = Abs(p.KeepViewOnResize);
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
  // An unchanged factor and exactness leave the bitmaps alone.
  if (p.HideSizeFactor == options.HideSizeFactor && Abs(p.HideSizeExact) == options.HideSizeExact) return;
  // Without an extent nothing shown has to be kept, but the bitmaps are still resized.
  const bool keepShown = view.HasExtent();
  const TRectD shown = keepShown ? WindowExtent(view) : TRectD{};
  options.HideSizeFactor = p.HideSizeFactor;
  options.HideSizeExact = Abs(p.HideSizeExact);
  AdjustToViewSize(view);
  if (!keepShown) return;
  // The area shown before is fitted again and, when FitRect succeeds, centred.
  if (FitRect(view, shown)) CentreRect(view, shown);
  view.SendScaleChanged();
}

void TakeDrawingOptions(TMapViewParam& options, const TMapViewParam& p) {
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

void SetMapViewParam(TMapView& view, TMapViewParam& param) {
  // Writes straight into the stored options, so each later step sees what earlier steps set.
  TMapViewParam& options = view.Settings().param;
  const PvSize surface = view.SurfaceSize();
  const TPointD centre =
      view.HasDevice() ? view.Transform().ToMap(surface.width / 2.0, surface.height / 2.0) : TPointD{0.0, 0.0};
  KeepSaneValues(param, options, centre);

  // The transform before any change, which PlaceAtAskedCentre falls back to.
  const TViewTransform before = view.Transform();
  // Only the low byte of Mode counts, so 0x105 asks for mode 5. A mode that ChangeMode refuses
  // leaves the old mode.
  const auto mode = static_cast<uint8_t>(param.Mode & 0xFF);
  if (mode != view.Mode()) ChangeMode(view, mode);
  options.ClampToExtent = Abs(param.ClampToExtent);
  // A changed fixed extent recomputes the map extent before the centre is placed, so the clamping
  // that follows uses the new extent.
  if (TakeFixedExtent(options, param)) view.RecalcMapExtent();

  // Without a device the origin goes to 0,0, and the asked scale is not applied.
  if (view.HasDevice()) PlaceAtAskedCentre(view, param, before, surface);
  else view.SetOrigin(0.0, 0.0);

  // Selected objects take their selection styles from the layers, which look
  // at this flag when they draw.
  const bool lookChanged = ((options.SelectFlags ^ param.SelectFlags) & 1) != 0;
  options.SelectFlags = param.SelectFlags;
  // Only a change in bit 0 refreshes the styles: 3 to 2 does, 3 to 1 does not.
  if (lookChanged)
    for (int32_t i = 0; i < view.LayerCount(); ++i) RefreshSelStyles(*view.LayerAt(i));
  TakeScaleLimits(view, options, param, surface.width);
  TakeHandlingOptions(options, param, view.HasDevice());
  if (view.HasDevice()) TakeHideSize(view, options, param);
  TakeDrawingOptions(options, param);
}

// Returns whether the view ends in mode, and true at once when it is already there.
bool ChangeMode(TMapView& view, uint8_t mode) {
  TViewOptions& settings = view.Settings();
  const int32_t m = mode;
  if (m == settings.mode) return true;
  // Leaving info mode for a select mode restores the saved flags. Entering info mode saves them
  // and forces 1; info mode is never refused below.
  if ((m == MODE_SELECT_RECT || m == MODE_SELECT_POLYGON) && settings.mode == MODE_INFO)
    settings.param.SelectFlags = settings.savedSelectFlags;
  if (m == MODE_INFO) {
    settings.savedSelectFlags = settings.param.SelectFlags;
    settings.param.SelectFlags = 1;
  }
  // Node editing needs an object of the edit layer in node editing.
  if (m == MODE_NODE_EDIT && (!view.EditLayer() || !IsEditNode(*view.EditLayer()))) return false;
  // Every edit mode needs a valid edit layer index; mode 14 also needs that layer in node editing,
  // checked above.
  if (m >= MODE_FIRST_EDIT && m <= MODE_LAST_EDIT && !view.IsLayerIndex(view.EditLayerIndex())) return false;
  settings.mode = m;
  return true;
}

pv_colorref SetBGColor(TMapView& view, pv_colorref color) {
  // Returns the previous colour; the new one passes through ResolveColor first.
  const pv_colorref previous = view.BGColor();
  view.Settings().bgColor = ResolveColor(color);
  return previous;
}

void SetRelSymbolSize(TMapView& view, double factor) {
  // Zero, negative, NaN and infinite factors are ignored, since NaN fails factor > 0.
  if (!(factor > 0.0) || !std::isfinite(factor)) return;
  for (int32_t i = 0; i < view.LayerCount(); ++i) SetRelSymbolSize(*view.LayerAt(i), factor);
}

}  // namespace polvex
