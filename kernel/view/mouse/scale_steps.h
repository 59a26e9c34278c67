#pragma once
// The rules by which a view's scale may change and the steps that change it:
// checking a scale, setting it, fitting and centring a rectangle, undoing the
// last change, and the scale as shown to a person.
#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/geometry/view_transform.h"

namespace polvex {

class TLayer;
class TMapView;

// Whether a layer is shown at the view's scale: its visible flag and, when
// its limits are on, the scale within them.
bool IsVisibleAtScale(const TMapView& view, const TLayer& layer);

// What the scale steps remember between calls.
struct TScaleMemory {
  // The transform before the last scale change; k of -1 while none is kept.
  TViewTransform savedTransform{-1.0, 0.0, 0.0};
  // The whole map spans more than a large number of pixels at the scale last checked.
  bool largeMap = false;
};

// 1 applicable, 0 equal to the current scale, -1 impossible; k may be clamped.
int CheckScale(TMapView& view, double& k);
// false when the scale is impossible; sends EV_SCALE_UNCHANGED when not applied.
bool TrySetScale(TMapView& view, double& k);
bool FitRect(TMapView& view, const TRectD& rect);
void CentreRect(TMapView& view, const TRectD& rect);
void SaveLastScalePos(TMapView& view);
void RestoreLastScalePos(TMapView& view);
// Map units per centimetre of screen at scale k; 1e308 for 0 or a non-finite k.
double ChangeScalePresentation(const TMapView& view, double k);

}  // namespace polvex
