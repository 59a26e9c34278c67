// Exported functions: a layer's styles by scale range.
#include "kernel/api/export_guard.h"
#include "kernel/api/symbol_args.h"
#include "kernel/model/thematic/scale_thematic.h"

using polvex::SymbolOf;
using polvex::TLayer;
using polvex::TMapView;
using polvex::WithLayer;

extern "C" {

pv_bool InitScaleThematic(PvMapView* view, int32_t index, int32_t n, int32_t m) noexcept {
  // Returns 1 whenever the layer is reached, since InitScaleThematic gives nothing back here.
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    polvex::InitScaleThematic(layer, n, m);
    return 1;
  });
}

int32_t AddScaleRange(PvMapView* view, int32_t index, double lower, double upper) noexcept {
  // Falls back to -1, unlike the pv_bool functions in this file, which fall back to 0.
  return WithLayer<int32_t>(view, index, -1,
                            [&](TMapView&, TLayer& layer) { return polvex::AddScaleRange(layer, lower, upper); });
}

pv_bool SetScaleClassObj(PvMapView* view, int32_t index, int32_t range, int32_t classIndex, int32_t id) noexcept {
  // range and classIndex pass straight through, with no bounds check in this function.
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    return polvex::SetScaleClassObj(layer, range, classIndex, id);
  });
}

pv_bool AddScaleClassItemPen(PvMapView* view, int32_t index, int32_t range, int32_t classIndex, pv_colorref color,
                             int32_t pattern, int32_t width) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // The pen is built in the order color, pattern, width.
    return polvex::AddScaleClassItemPen(layer, range, classIndex, {color, pattern, width});
  });
}

pv_bool AddScaleClassItemBrush(PvMapView* view, int32_t index, int32_t range, int32_t classIndex, pv_colorref fore,
                               pv_colorref back, int32_t pattern, int32_t transparent) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // The brush is built in the order fore, back, pattern, transparent.
    return polvex::AddScaleClassItemBrush(layer, range, classIndex, {fore, back, pattern, transparent});
  });
}

pv_bool AddScaleClassItemSymb(PvMapView* view, int32_t index, int32_t range, int32_t classIndex, const char* name,
                              int32_t style, int32_t number, int32_t size, pv_colorref color) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // SymbolOf packs the name and the four symbol values into one symbol argument.
    return polvex::AddScaleClassItemSymb(layer, range, classIndex, SymbolOf(name, style, number, size, color));
  });
}

pv_bool SetScaleClassItemPen(PvMapView* view, int32_t index, int32_t range, int32_t classIndex, pv_colorref color,
                             int32_t pattern, int32_t width) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // Same pen order as in AddScaleClassItemPen; only the callee differs.
    return polvex::SetScaleClassItemPen(layer, range, classIndex, {color, pattern, width});
  });
}

pv_bool SetScaleClassItemBrush(PvMapView* view, int32_t index, int32_t range, int32_t classIndex, pv_colorref fore,
                               pv_colorref back, int32_t pattern, int32_t transparent) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // Same brush order as in AddScaleClassItemBrush.
    return polvex::SetScaleClassItemBrush(layer, range, classIndex, {fore, back, pattern, transparent});
  });
}

pv_bool SetScaleClassItemSymb(PvMapView* view, int32_t index, int32_t range, int32_t classIndex, const char* name,
                              int32_t style, int32_t number, int32_t size, pv_colorref color) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // The symbol is built by SymbolOf, as in AddScaleClassItemSymb.
    return polvex::SetScaleClassItemSymb(layer, range, classIndex, SymbolOf(name, style, number, size, color));
  });
}

}  // extern "C"
