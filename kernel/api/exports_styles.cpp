// Exported functions: the layer's drawing styles, objects' own and selection
// styles, and the default selection styles.
#include <cstring>

#include "kernel/model/styles/style_operations.h"
#include "kernel/api/export_guard.h"
#include "kernel/api/symbol_args.h"

using polvex::SymbolOf;
using polvex::TBrushAttrs;
using polvex::TLayer;
using polvex::TMapView;
using polvex::TPenAttrs;
using polvex::TSymbolAttrs;
using polvex::WithLayer;

namespace {

// Writes through an out-pointer only when the caller passed one, so every output below is
// optional.
template <class T>
void Put(T* out, T value) {
  if (out) *out = value;
}

// Copies the pen's three fields, skipping any null pointer.
void PutPen(const TPenAttrs& pen, pv_colorref* color, int32_t* pattern, int32_t* width) {
  Put(color, pen.color);
  Put(pattern, pen.pattern);
  Put(width, pen.width);
}

// Copies the brush's four fields, skipping any null pointer.
void PutBrush(const TBrushAttrs& brush, pv_colorref* fore, pv_colorref* back, int32_t* pattern,
              int32_t* transparent) {
  Put(fore, brush.fore);
  Put(back, brush.back);
  Put(pattern, brush.pattern);
  Put(transparent, brush.transparent);
}

// The name goes into a buffer of kSymbolNameCapacity bytes: the kernel keeps no
// longer names than fit.
void PutSymbol(const TSymbolAttrs& symbol, char* name, int32_t* style, int32_t* number, int32_t* size,
               pv_colorref* color) {
  if (name) {
    // Leaves one byte for the terminator; with a capacity of 32 and a 40-byte name, 31 bytes are
    // copied.
    const size_t n = std::min(symbol.name.size(), polvex::kSymbolNameCapacity - 1);
    std::memcpy(name, symbol.name.data(), n);
    // The terminator is always written, so an empty name comes back as name[0] == '\0'.
    name[n] = '\0';
  }
  // The cast is needed because Put deduces T from both of its arguments, and the value must match
  // the int32_t pointer.
  Put(style, static_cast<int32_t>(symbol.style));
  Put(number, symbol.number);
  Put(size, symbol.size);
  Put(color, symbol.color);
}

}  // namespace

extern "C" {

void GetDrawPen(PvMapView* view, int32_t index, pv_colorref* color, int32_t* pattern, int32_t* width) noexcept {
  // These void getters give no failure signal; when the layer is not reached, the outputs keep
  // their previous values.
  WithLayer(view, index, [&](TMapView&, TLayer& layer) { PutPen(polvex::GetDrawPen(layer), color, pattern, width); });
}

void SetDrawPen(PvMapView* view, int32_t index, pv_colorref color, int32_t pattern, int32_t width) noexcept {
  // The pen is built in the order color, pattern, width.
  WithLayer(view, index, [&](TMapView&, TLayer& layer) { polvex::SetDrawPen(layer, {color, pattern, width}); });
}

void GetDrawBrush(PvMapView* view, int32_t index, pv_colorref* fore, pv_colorref* back, int32_t* pattern,
                  int32_t* transparent) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) {
    PutBrush(polvex::GetDrawBrush(layer), fore, back, pattern, transparent);
  });
}

void SetDrawBrush(PvMapView* view, int32_t index, pv_colorref fore, pv_colorref back, int32_t pattern,
                  int32_t transparent) noexcept {
  WithLayer(view, index,
            [&](TMapView&, TLayer& layer) { polvex::SetDrawBrush(layer, {fore, back, pattern, transparent}); });
}

void GetDrawSymbol(PvMapView* view, int32_t index, char* name, int32_t* style, int32_t* number, int32_t* size,
                   pv_colorref* color) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) {
    // The symbol's name is copied with the same capacity limit as in PutSymbol.
    PutSymbol(polvex::GetDrawSymbol(layer), name, style, number, size, color);
  });
}

void SetDrawSymbol(PvMapView* view, int32_t index, const char* name, int32_t style, int32_t number, int32_t size,
                   pv_colorref color) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) {
    // SymbolOf packs the name and the four symbol values into one argument.
    polvex::SetDrawSymbol(layer, SymbolOf(name, style, number, size, color));
  });
}

pv_bool GetPenObj(PvMapView* view, int32_t index, int32_t id, pv_colorref* color, int32_t* pattern,
                  int32_t* width) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    TPenAttrs pen;
    // When the object has no pen to read, 0 is returned and no output is written.
    if (!polvex::GetPenObj(layer, id, pen)) return 0;
    PutPen(pen, color, pattern, width);
    return 1;
  });
}

pv_bool SetPenObj(PvMapView* view, int32_t index, int32_t id, pv_colorref color, int32_t pattern,
                  int32_t width) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // The setter's result becomes exactly 0 or 1.
    return polvex::SetPenObj(layer, id, {color, pattern, width}) ? 1 : 0;
  });
}

pv_bool GetPenSelObj(PvMapView* view, int32_t index, int32_t id, pv_colorref* color, int32_t* pattern,
                     int32_t* width) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    TPenAttrs pen;
    // Same rule for the selection pen: outputs are written only on success.
    if (!polvex::GetPenSelObj(layer, id, pen)) return 0;
    PutPen(pen, color, pattern, width);
    return 1;
  });
}

pv_bool SetPenSelObj(PvMapView* view, int32_t index, int32_t id, pv_colorref color, int32_t pattern,
                     int32_t width) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // The setter's result is mapped to 0 or 1.
    return polvex::SetPenSelObj(layer, id, {color, pattern, width}) ? 1 : 0;
  });
}

pv_bool GetBrushObj(PvMapView* view, int32_t index, int32_t id, pv_colorref* fore, pv_colorref* back,
                    int32_t* pattern, int32_t* transparent) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    TBrushAttrs brush;
    // A failed read leaves every brush output untouched.
    if (!polvex::GetBrushObj(layer, id, brush)) return 0;
    PutBrush(brush, fore, back, pattern, transparent);
    return 1;
  });
}

pv_bool SetBrushObj(PvMapView* view, int32_t index, int32_t id, pv_colorref fore, pv_colorref back,
                    int32_t pattern, int32_t transparent) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // The setter's result is mapped to 0 or 1.
    return polvex::SetBrushObj(layer, id, {fore, back, pattern, transparent}) ? 1 : 0;
  });
}

pv_bool GetBrushSelObj(PvMapView* view, int32_t index, int32_t id, pv_colorref* fore, pv_colorref* back,
                       int32_t* pattern, int32_t* transparent) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    TBrushAttrs brush;
    // Outputs are written only after GetBrushSelObj succeeds.
    if (!polvex::GetBrushSelObj(layer, id, brush)) return 0;
    PutBrush(brush, fore, back, pattern, transparent);
    return 1;
  });
}

pv_bool SetBrushSelObj(PvMapView* view, int32_t index, int32_t id, pv_colorref fore, pv_colorref back,
                       int32_t pattern, int32_t transparent) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // The setter's result is mapped to 0 or 1.
    return polvex::SetBrushSelObj(layer, id, {fore, back, pattern, transparent}) ? 1 : 0;
  });
}

void GetSymbolObj(PvMapView* view, int32_t index, int32_t id, char* name, int32_t* style, int32_t* number,
                  int32_t* size, pv_colorref* color, double* angle) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) {
    TSymbolAttrs symbol;
    // The angle starts at 0 so it is defined before GetSymbolObj fills it.
    double a = 0;
    // On failure this returns early, and neither the symbol fields nor the angle are written.
    if (!polvex::GetSymbolObj(layer, id, symbol, a)) return;
    PutSymbol(symbol, name, style, number, size, color);
    Put(angle, a);
  });
}

pv_bool SetSymbolObj(PvMapView* view, int32_t index, int32_t id, const char* name, int32_t style, int32_t number,
                     int32_t size, pv_colorref color, double angle) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // The angle is passed next to the symbol and is not part of it.
    return polvex::SetSymbolObj(layer, id, SymbolOf(name, style, number, size, color), angle) ? 1 : 0;
  });
}

pv_bool SetSymbolSelObj(PvMapView* view, int32_t index, int32_t id, const char* name, int32_t style,
                        int32_t number, int32_t size, pv_colorref color) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // The selection symbol takes no angle, unlike SetSymbolObj.
    return polvex::SetSymbolSelObj(layer, id, SymbolOf(name, style, number, size, color)) ? 1 : 0;
  });
}

void SetDefaultSymbolSelObj(PvMapView* view, int32_t index, const char* name, int32_t style, int32_t number,
                            int32_t size, pv_colorref color) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) {
    polvex::SetDefaultSymbolSelObj(layer, SymbolOf(name, style, number, size, color));
  });
}

void SetDefaultPenSelObj(PvMapView* view, int32_t index, pv_colorref* color, int32_t* pattern,
                         int32_t* width) noexcept {
  // All three pointers are required because they are both the input and the output.
  if (!color || !pattern || !width) return;
  WithLayer(view, index, [&](TMapView&, TLayer& layer) {
    // The caller's values go in as the new default, and each pointer is then overwritten with the
    // pen SetDefaultPenSelObj returns.
    PutPen(polvex::SetDefaultPenSelObj(layer, {*color, *pattern, *width}), color, pattern, width);
  });
}

void SetDefaultBrushSelObj(PvMapView* view, int32_t index, pv_colorref* fore, pv_colorref* back, int32_t* pattern,
                           int32_t* transparent) noexcept {
  // All four pointers are required because each serves as both input and output.
  if (!fore || !back || !pattern || !transparent) return;
  WithLayer(view, index, [&](TMapView&, TLayer& layer) {
    // The brush read from the pointers is passed in, and the returned brush is written back
    // through the same pointers.
    PutBrush(polvex::SetDefaultBrushSelObj(layer, {*fore, *back, *pattern, *transparent}), fore, back, pattern,
             transparent);
  });
}

pv_bool ResetObjsToDefaultSel(PvMapView* view, int32_t index) noexcept {
  // Returns 1 whenever the layer is reached, since ResetObjsToDefaultSel gives nothing back.
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    polvex::ResetObjsToDefaultSel(layer);
    return 1;
  });
}

}  // extern "C"
