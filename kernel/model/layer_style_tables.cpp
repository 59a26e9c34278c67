// Whole-table operations on a layer's styles: clearing, copying from another
// layer, re-rendering symbol pictures, and the map box of a symbol.
#include "kernel/model/dib_sample.h"
#include "kernel/model/layer.h"

namespace polvex {

void TLayer::ClearStyles() {
  brushes.Clear();
  brushBmps.Clear();
  pens.Clear();
  penBmps.Clear();
  symbols.Clear();
  symbBmps.Clear();
  lastPenBmp = lastBrushBmp = lastSymbBmp = -1;
}

void TLayer::CopyStyles(TLayer& source) {
  if (&source == this) return;
  ClearStyles();
  // Records are copied in id order, so each keeps its id; drawing records are
  // made afresh in this layer once every style exists.
  for (const auto& pen : source.pens.Records()) pens.Append(*pen).bmpId = -1;
  for (const auto& brush : source.brushes.Records()) brushes.Append(*brush).bmpId = -1;
  for (const auto& symbol : source.symbols.Records()) symbols.Append(*symbol).bmpId = -1;
  for (int32_t i = 0; i < pens.Count(); ++i) {
    const int32_t bmpId = AddIdPenBmp(i, -1, 0);
    pens.Find(i)->bmpId = bmpId;
  }
  for (int32_t i = 0; i < brushes.Count(); ++i) {
    const int32_t bmpId = AddIdBrushBmp(i, -1, 0);
    brushes.Find(i)->bmpId = bmpId;
  }
  for (int32_t i = 0; i < symbols.Count(); ++i) {
    const int32_t bmpId = AddIdSymbBmp(i, -1, 0);
    symbols.Find(i)->bmpId = bmpId;
  }
}

void TLayer::RebuildSymbBmps() {
  for (const auto& record : symbBmps.Records())
    if (record->hasBitmap && !RenderSymbBmp(*record)) record->hasBitmap = 0;
}

void TLayer::SetRelSymbolSize(double factor) {
  param.relSymbolSize = factor;
  RebuildSymbBmps();
}

TRectD TLayer::GetSymbolRect(const TFeatureM& object) {
  if (object.parts.empty() || object.parts[0].points.empty()) return EmptyRectD();
  const TPointD centre = object.parts[0].points[0];
  TViewTransform t = drawContext.transform;
  if (!(t.k > 0)) t.k = 1.0;
  double halfW = 0, halfH = 0;
  const TIdSymbBmp* record = FindSymbBmp(object.symbBmp);
  if (record && record->picture) {
    halfW = t.ToMapLength(record->picture->width) * 0.5;
    halfH = t.ToMapLength(record->picture->height) * 0.5;
  } else if (const TIdSymb* symbol = FindSymb(object.symb)) {
    halfW = halfH = t.ToMapLength(symbol->size);
  }
  return {centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH};
}

}  // namespace polvex
