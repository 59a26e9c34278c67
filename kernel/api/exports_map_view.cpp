// Exported functions: making and ending views, their options and host binding.
#include "kernel/api/export_guard.h"
#include "kernel/view/map_view/handler_records.h"
#include "kernel/view/map_view/map_view_params.h"

using polvex::Guarded;
using polvex::TMapView;
using polvex::WithView;

namespace {

QImage* DeviceImage(void* device) {
  // -1 and null name no device; anything else is the host's image.
  return device == reinterpret_cast<void*>(intptr_t{-1}) ? nullptr : static_cast<QImage*>(device);
}

// Returns nullptr when result is null or the view lookup fails. Otherwise the handler record is
// written into *result and the same pointer is returned.
PvMethod* WriteHandler(PvMethod* result, PvMapView* handle, PvMethod (*handler)(TMapView&)) {
  if (!result) return nullptr;
  return WithView<PvMethod*>(handle, nullptr, [&](TMapView& view) {
    *result = handler(view);
    return result;
  });
}

}  // namespace

extern "C" {

// The Adv form passes the wheel widget and true. CreateMapView passes nullptr and false, so only
// the flag and the wheel widget differ.
PvMapView* CreateMapViewAdv(void* hostWidget, void* wheelWidget) noexcept {
  return Guarded<PvMapView*>(nullptr, [&] {
    return polvex::AdoptView(TMapView::CreateOnWidget(static_cast<QWidget*>(hostWidget),
                                                      static_cast<QWidget*>(wheelWidget), true));
  });
}

PvMapView* CreateMapView(void* hostWidget) noexcept {
  return Guarded<PvMapView*>(nullptr, [&] {
    return polvex::AdoptView(
        TMapView::CreateOnWidget(static_cast<QWidget*>(hostWidget), nullptr, false));
  });
}

// DeviceImage turns both null and -1 into nullptr before the view is built on the image.
PvMapView* CreateMapByDC(void* deviceImage) noexcept {
  return Guarded<PvMapView*>(nullptr, [&] {
    return polvex::AdoptView(TMapView::CreateOnImage(DeviceImage(deviceImage), true));
  });
}

// Forwards unchanged to CreateMapByDC.
PvMapView* CreateMapViewByWindow(void* deviceImage) noexcept {
  return CreateMapByDC(deviceImage);
}

// Builds on the picture's image with the flag false, unlike CreateMapByDC, which passes true.
PvMapView* CreateMapViewByCanvas(PvPicture* canvasImage) noexcept {
  return Guarded<PvMapView*>(nullptr, [&] {
    return polvex::AdoptView(TMapView::CreateOnImage(polvex::PictureOf(canvasImage), false));
  });
}

// Only reports whether LiveView accepts the handle; nothing is initialised here.
pv_bool MapInit(PvMapView* view) noexcept {
  return Guarded<pv_bool>(0, [&] { return polvex::LiveView(view) ? 1 : 0; });
}

pv_bool DeInit(PvMapView* handle) noexcept {
  return Guarded<pv_bool>(0, [&] {
    // An unknown handle gives 0, and so does a DeInit that returns false.
    TMapView* view = polvex::LiveView(handle);
    return view && view->DeInit() ? 1 : 0;
  });
}

// Guarded is called without a fallback, so nothing is reported back to the caller.
void MapFree(PvMapView* view) noexcept {
  Guarded([&] { polvex::FreeView(view); });
}

void SetClientRect(PvMapView* view, int32_t left, int32_t top, int32_t right,
                   int32_t bottom) noexcept {
  WithView(view, [&](TMapView& v) { SetClientRect(v, left, top, right, bottom); });
}

pv_colorref SetBGColor(PvMapView* view, pv_colorref color) noexcept {
  // 0 is the fallback, which is also a valid color value.
  return WithView<pv_colorref>(view, 0, [&](TMapView& v) { return SetBGColor(v, color); });
}

// WriteHandler already runs WithView; the outer Guarded adds a second fallback of nullptr around
// it.
PvMethod* GetMouseDownHandler(PvMethod* result, PvMapView* view) noexcept {
  return Guarded<PvMethod*>(nullptr,
                            [&] { return WriteHandler(result, view, &polvex::MouseDownHandler); });
}

PvMethod* GetMouseMoveHandler(PvMethod* result, PvMapView* view) noexcept {
  return Guarded<PvMethod*>(nullptr,
                            [&] { return WriteHandler(result, view, &polvex::MouseMoveHandler); });
}

PvMethod* GetMouseUpHandler(PvMethod* result, PvMapView* view) noexcept {
  return Guarded<PvMethod*>(nullptr,
                            [&] { return WriteHandler(result, view, &polvex::MouseUpHandler); });
}

PvMethod* GetMouseWheelHandler(PvMethod* result, PvMapView* view) noexcept {
  return Guarded<PvMethod*>(
      nullptr, [&] { return WriteHandler(result, view, &polvex::MouseWheelHandler); });
}

PvMethod* GetOnPaintHandler(PvMethod* result, PvMapView* view) noexcept {
  return Guarded<PvMethod*>(nullptr,
                            [&] { return WriteHandler(result, view, &polvex::PaintHandler); });
}

// A null param returns before the view is looked up. SetMapViewParam does the same.
void GetMapViewParam(PvMapView* view, TMapViewParam* param) noexcept {
  if (!param) return;
  WithView(view, [&](TMapView& v) { GetMapViewParam(v, *param); });
}

void SetMapViewParam(PvMapView* view, TMapViewParam* param) noexcept {
  if (!param) return;
  WithView(view, [&](TMapView& v) { SetMapViewParam(v, *param); });
}

pv_bool ChangeMode(PvMapView* view, uint8_t mode) noexcept {
  // mode is passed as a raw byte, and the bool result becomes 1 or 0.
  return WithView<pv_bool>(view, 0, [&](TMapView& v) { return ChangeMode(v, mode) ? 1 : 0; });
}

}  // extern "C"
