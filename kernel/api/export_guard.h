#pragma once
// The frame of every exported function: the view looked up by its handle, the
// work done, and any exception turned into the function's failure value, so
// nothing is ever thrown into the host.
#include "kernel/api/live_views.h"
#include "kernel/view/map_view/cut_geometry_stores.h"
#include "kernel/view/map_view.h"

#include <QImage>
#include <QPainter>

#include <type_traits>

namespace polvex {

// Runs body() and returns its result, or `failure` when it throws.
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// For functions without a result: a throw is swallowed.
template <typename Body>
void Guarded(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

// Runs body(view) on the set-up view behind the handle; `failure` for a
// handle that names none. Mapped geometry stores whose files were cut are
// unmapped before the body can read them.
template <typename Result, typename Body>
Result WithView(PvMapView* handle, Result failure, Body&& body) noexcept {
  return Guarded<Result>(failure, [&]() -> Result {
    TMapView* view = ActiveView(handle);
    if (!view) return failure;
    UnmapCutGeometryStores(*view);
    return body(*view);
  });
}

template <typename Body>
void WithView(PvMapView* handle, Body&& body) noexcept {
  Guarded([&] {
    if (TMapView* view = ActiveView(handle)) {
      UnmapCutGeometryStores(*view);
      body(*view);
    }
  });
}

// Runs body(view, layer) on the layer at `index` of the view behind the
// handle; `failure` when either is missing.
template <typename Result, typename Body>
Result WithLayer(PvMapView* handle, int32_t index, Result failure, Body&& body) noexcept {
  return WithView<Result>(handle, failure, [&](TMapView& view) -> Result {
    TLayer* layer = view.LayerAt(index);
    return layer ? body(view, *layer) : failure;
  });
}

template <typename Body>
void WithLayer(PvMapView* handle, int32_t index, Body&& body) noexcept {
  WithView(handle, [&](TMapView& view) {
    if (TLayer* layer = view.LayerAt(index)) body(view, *layer);
  });
}

// The layer's answer body(layer) on a valid index, `failure` otherwise.
template <typename Result, typename Body>
Result OnLayer(PvMapView* handle, int32_t index, Result failure, Body&& body) noexcept {
  return WithLayer<Result>(handle, index, failure, [&](TMapView&, TLayer& layer) -> Result { return body(layer); });
}

template <typename Body>
void OnLayer(PvMapView* handle, int32_t index, Body&& body) noexcept {
  WithLayer(handle, index, [&](TMapView&, TLayer& layer) { body(layer); });
}

// With SelectFlags bit 4 only the current layer's selection may change.
inline bool SelectionLockedTo(const TMapView& view, int32_t index) {
  constexpr uint32_t kCurrentLayerOnly = 4;
  return (view.Options().SelectFlags & kCurrentLayerOnly) != 0 && index != view.GetCurrentLay();
}

// The host's picture surface and painting canvas behind their interface types.
inline QImage* PictureOf(PvPicture* picture) { return reinterpret_cast<QImage*>(picture); }
inline QPainter* CanvasOf(PvCanvas* canvas) { return reinterpret_cast<QPainter*>(canvas); }

}  // namespace polvex
