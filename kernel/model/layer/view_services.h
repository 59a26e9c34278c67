#pragma once
// What the parts of the kernel below the view (layers, objects, styles) use of
// the view that holds them: its event channel, its error report, the map extent
// to be recomputed after a layer extent changed, how it gives scales, and its
// 3-D projection. Declared here and implemented by the view, so the model never
// includes the view. Every
// function accepts a null view (a layer outside any view): events are then
// dropped and errors shown as a message box.
#include <QImage>

#include <cstdint>
#include <string_view>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/geometry/view_transform.h"

namespace polvex {

class TMapView;
struct DicomCalls;
struct TProjInfo;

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


// What selection asks of the view.
// The view's SelectFlags option; 0 for a null view.
uint32_t ViewSelectFlags(const TMapView* view);
// Window pixels to map units and back; the identity for a null view.
TViewTransform ViewWindowTransform(const TMapView* view);
// The map rectangle under the off-screen bitmap; empty for a null view.
TRectD ViewHideExtent(const TMapView* view);
// The rubber rectangle of the last drag in map units; false without a view.
bool ViewRubberRectOnMap(const TMapView* view, TRectD& rect);
// The node marker bitmap (current: the current-node one); null when the
// library has none or there is no view. The current-node bitmap is drawn
// without the colour of its bottom-left pixel.
const QImage* ViewNodeBitmap(const TMapView* view, bool current);

// Rasters: the view's RasterPalette option (0 for a null view), and the DICOM
// library's calls, bound now when the view has not bound them yet (null for a
// null view or when the library cannot be loaded, which the view reports).
int32_t ViewRasterPalette(const TMapView* view);
const DicomCalls* ViewDicomCalls(TMapView* view);
// The view's imaging-library started flag (null for a null view).
int32_t* ViewGdiplusStarted(TMapView* view);

// The view's map projection; null for a null view and for a view without one.
const TProjInfo* ViewMapProjection(const TMapView* view);

// The view's busy cursor for the lifetime of the guard (nothing for a null view).
class TViewBusyCursor {
 public:
  explicit TViewBusyCursor(TMapView* view);
  ~TViewBusyCursor();
  TViewBusyCursor(const TViewBusyCursor&) = delete;
  TViewBusyCursor& operator=(const TViewBusyCursor&) = delete;

 private:
  TMapView* view_;
};

}  // namespace polvex
