// Exported functions: the kernel's layer-properties dialog.
#include "kernel/api/export_guard.h"
#include "kernel/view/dialog/layer_properties_dialog.h"

using polvex::TMapView;
using polvex::WithView;

extern "C" {

void ChangeParamLaysByVisual(PvMapView* view, void* host) noexcept {
  WithView(view, [&](TMapView& v) { polvex::ChangeParamLaysByVisual(v, static_cast<QWidget*>(host)); });
}

}  // extern "C"
