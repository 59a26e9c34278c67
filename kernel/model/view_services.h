#pragma once
// What the parts of the kernel below the view (layers, objects, styles) use of
// the view that holds them: its event channel, its error report, the map extent
// to be recomputed after a layer extent changed, how it gives scales, and its
// 3-D projection. Declared here and implemented by the view, so the model never
// includes the view. Every
// function accepts a null view (a layer outside any view): events are then
// dropped and errors shown as a message box.
#include <cstdint>
#include <string_view>

#include "kernel/model/geometry_types.h"

namespace polvex {

class TMapView;

// Sends one event through the view's channel (callbacks, queue or nothing).
void SendViewEvent(TMapView* view, int32_t code, intptr_t param);
// Sets the additional event parameter that the host reads with GetAddEventParam.
void SetViewAddEventParam(TMapView* view, int32_t value);
// The view's EventMask option (senders of masked events test it); 0 for a null view.
int32_t ViewEventMask(const TMapView* view);
// The view's error report: EV_ERROR with the text while the host wants errors
// as events, else a message box. Texts are Windows-1251. Returns the button pressed
// (the platform message-box codes; IDOK when sent as an event).
int ShowViewError(TMapView* view, std::string_view text, std::string_view caption, unsigned flags);
void RecalcViewMapExtent(TMapView* view);
// Whether the view gives scales as shown map widths (false for a null view).
bool ViewScalesAsWidth(const TMapView* view);
// The view's scale factor k and the width in pixels of its drawing surface;
// false for a null view.
bool ViewScaleAndWidth(const TMapView* view, double& k, int32_t& surfaceWidth);
// The plane point of (x, y, z) under the view's current 3-D transform.
TPointD ProjectInView3D(const TMapView* view, double x, double y, double z);

}  // namespace polvex
