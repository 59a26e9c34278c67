/*
 * Gives layer code access to a map view through functions that accept a null view. Without a view,
 * most of them fall back to a neutral result: no event, zero flags, an empty rectangle, a default
 * transform, a null pointer or false. TViewBusyCursor pairs BeginBusyCursor with EndBusyCursor
 * over its own lifetime.
 */
#include "kernel/model/layer/view_services.h"

#include "kernel/view/map_view/busy_cursor.h"
#include "kernel/view/map_view.h"
#include "kernel/view/drawing/view_rects.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

void SendViewEvent(TMapView* view, int32_t code, intptr_t param) {
  if (view) view->SendEvent(code, param);
}

void SetViewAddEventParam(TMapView* view, int32_t value) {
  if (view) SetAddEventParam(*view, value);
}

int32_t ViewEventMask(const TMapView* view) {
  return view ? static_cast<int32_t>(view->Options().EventMask) : 0;
}

// With a view, the error goes through the view's ShowError. Without one, both texts are converted
// from CP1251 and shown in a platform message box, and that box's result is returned.
int ShowViewError(TMapView* view, std::string_view text, std::string_view caption, unsigned flags) {
  if (view) return ShowError(*view, nullptr, text, caption, flags);
  return platform::ShowMessageBox(platform::FromCp1251(caption), platform::FromCp1251(text), flags);
}

void RecalcViewMapExtent(TMapView* view) {
  if (view) view->RecalcMapExtent();
}

bool ViewScalesAsWidth(const TMapView* view) { return view && view->Options().ScaleAsWidth != 0; }

// Returns false and leaves k and surfaceWidth untouched when there is no view, so callers must
// check the result before reading them.
bool ViewScaleAndWidth(const TMapView* view, double& k, int32_t& surfaceWidth) {
  if (!view) return false;
  k = view->Transform().k;
  surfaceWidth = view->SurfaceSize().width;
  return true;
}

TPointD ProjectInView3D(const TMapView* view, double x, double y, double z) {
  // Outside a view: the starting 3-D view, which looks along the y axis.
  return view ? Project3D(*view, x, y, z) : TPointD{x, z};
}


uint32_t ViewSelectFlags(const TMapView* view) { return view ? view->Options().SelectFlags : 0; }

TViewTransform ViewWindowTransform(const TMapView* view) { return view ? view->Transform() : TViewTransform{}; }

TRectD ViewHideExtent(const TMapView* view) { return view ? HideExtent(*view) : EmptyRectD(); }

// The rubber rectangle is held in window pixels and is returned converted to map coordinates.
bool ViewRubberRectOnMap(const TMapView* view, TRectD& rect) {
  if (!view) return false;
  const TRectI r = view->Mouse().rubberRect;
  rect = WindowRectToMap(*view, r.left, r.top, r.right, r.bottom);
  return true;
}

// Also null when the resource image is empty, so callers test only the pointer.
const QImage* ViewNodeBitmap(const TMapView* view, bool current) {
  if (!view) return nullptr;
  const QImage& image = view->Bitmaps().Get(current ? ResourceBitmap::NodeSel : ResourceBitmap::Node);
  return image.isNull() ? nullptr : &image;
}

int32_t ViewRasterPalette(const TMapView* view) { return view ? view->Options().RasterPalette : 0; }

// Null when there is no view or when the view's library loader reports failure.
const DicomCalls* ViewDicomCalls(TMapView* view) {
  if (!view || !view->Libraries().LoadMurnel(*view)) return nullptr;
  return &view->Libraries().Dicom();
}

int32_t* ViewGdiplusStarted(TMapView* view) { return view ? &view->Libraries().GdiplusStarted() : nullptr; }

// Null unless the view holds a projection, so callers need no separate check.
const TProjInfo* ViewMapProjection(const TMapView* view) {
  return view && view->Projection().has ? &view->Projection().proj : nullptr;
}

// Built with null, it does nothing on construction or destruction.
TViewBusyCursor::TViewBusyCursor(TMapView* view) : view_(view) {
  if (view_) BeginBusyCursor(*view_);
}

TViewBusyCursor::~TViewBusyCursor() {
  if (view_) EndBusyCursor(*view_);
}

}  // namespace polvex
