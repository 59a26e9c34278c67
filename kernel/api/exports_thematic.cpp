// Exported functions: a layer's thematic classes and the class of each object.
#include "kernel/api/export_guard.h"
#include "kernel/api/symbol_args.h"
#include "kernel/model/thematic/thematic_classes.h"

using polvex::SymbolOf;
using polvex::TLayer;
using polvex::TMapView;
using polvex::WithLayer;

extern "C" {

// Each export hands WithLayer the view handle, the layer index and a failure value, here -1, so
// the host cannot tell that -1 apart from a -1 returned by polvex::GetThematicCount itself.
int32_t GetThematicCount(PvMapView* view, int32_t index) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView&, TLayer& layer) { return polvex::GetThematicCount(layer); });
}

void ClearThematic(PvMapView* view, int32_t index) noexcept {
  // The void overload takes no failure value, so the host gets nothing back whether or not the
  // layer was found.
  WithLayer(view, index, [&](TMapView&, TLayer& layer) { polvex::ClearThematic(layer); });
}

int32_t AddClassItemPen(PvMapView* view, int32_t index, pv_colorref color, int32_t pattern, int32_t width) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView&, TLayer& layer) {
    // The pen is built in place from color, pattern and width in that order, and whatever
    // polvex::AddClassItemPen returns goes back to the host unchanged.
    return polvex::AddClassItemPen(layer, {color, pattern, width});
  });
}

int32_t AddClassItemBrush(PvMapView* view, int32_t index, pv_colorref fore, pv_colorref back, int32_t pattern,
                          int32_t transparent) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView&, TLayer& layer) {
    // The brush fields go in as fore, back, pattern, transparent, and transparent stays the
    // int32_t the host sent.
    return polvex::AddClassItemBrush(layer, {fore, back, pattern, transparent});
  });
}

int32_t AddClassItemSymb(PvMapView* view, int32_t index, const char* name, int32_t style, int32_t number,
                         int32_t size, pv_colorref color) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView&, TLayer& layer) {
    // SymbolOf turns a null name into an empty string and casts style to unsigned, so the host may
    // pass null for the symbol name.
    return polvex::AddClassItemSymb(layer, SymbolOf(name, style, number, size, color));
  });
}

void SetClassItemPen(PvMapView* view, int32_t index, int32_t classIndex, pv_colorref color, int32_t pattern,
                     int32_t width) noexcept {
  // classIndex reaches polvex::SetClassItemPen unchecked here, so any range rule on it is kept
  // there.
  WithLayer(view, index,
            [&](TMapView&, TLayer& layer) { polvex::SetClassItemPen(layer, classIndex, {color, pattern, width}); });
}

void SetClassItemBrush(PvMapView* view, int32_t index, int32_t classIndex, pv_colorref fore, pv_colorref back,
                       int32_t pattern, int32_t transparent) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) {
    polvex::SetClassItemBrush(layer, classIndex, {fore, back, pattern, transparent});
  });
}

void SetClassItemSymb(PvMapView* view, int32_t index, int32_t classIndex, const char* name, int32_t style,
                      int32_t number, int32_t size, pv_colorref color) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) {
    polvex::SetClassItemSymb(layer, classIndex, SymbolOf(name, style, number, size, color));
  });
}

void DeleteClassItem(PvMapView* view, int32_t index, int32_t classIndex) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) { polvex::DeleteClassItem(layer, classIndex); });
}

pv_bool SetClassObj(PvMapView* view, int32_t index, int32_t id, int32_t classIndex) noexcept {
  // The failure value 0 makes a bad view or layer look to the host the same as a false result of
  // polvex::SetClassObj.
  return WithLayer<pv_bool>(view, index, 0,
                            [&](TMapView&, TLayer& layer) { return polvex::SetClassObj(layer, id, classIndex); });
}

int32_t GetClassObj(PvMapView* view, int32_t index, int32_t id) noexcept {
  // As with the count, the -1 failure value looks to the host like a -1 from polvex::GetClassObj
  // itself.
  return WithLayer<int32_t>(view, index, -1, [&](TMapView&, TLayer& layer) { return polvex::GetClassObj(layer, id); });
}

void ClearClassObjs(PvMapView* view, int32_t index) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) { polvex::ClearClassObjs(layer); });
}

}  // extern "C"
