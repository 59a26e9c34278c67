// Whole-table operations on a layer's styles: clearing, copying from another
// layer, re-rendering symbol pictures, and the map box of a symbol.
#include "kernel/model/styles/layer_style_tables.h"

#include "kernel/model/patterns/dib_sample.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_registry.h"

namespace polvex {

namespace {

// Visits the brush, pen and symbol tables and their drawing-record tables in a fixed order; the
// generic lambdas below apply one call to each table.
template <class Visit>
void ForEachStyleTable(TLayer& layer, Visit visit) {
  visit(layer.Styles().brushes);
  visit(layer.Styles().brushBmps);
  visit(layer.Styles().pens);
  visit(layer.Styles().penBmps);
  visit(layer.Styles().symbols);
  visit(layer.Styles().symbBmps);
}

}  // namespace

void ClearStyles(TLayer& layer) {
  ForEachStyleTable(layer, [](auto& table) { table.Clear(); });
  layer.ForgetSelectedDrawRecords();
}

void CopyStyles(TLayer& layer, TLayer& source) {
  // Copying a layer onto itself returns early, because ClearStyles would otherwise empty the
  // source before it is read.
  if (&source == &layer) return;
  ClearStyles(layer);
  // Records are copied in id order, so each keeps its id; drawing records are
  // made afresh in this layer once every style exists.
  for (const auto& pen : source.Styles().pens.Records()) layer.Styles().pens.Append(*pen).bmpId = -1;
  for (const auto& brush : source.Styles().brushes.Records()) layer.Styles().brushes.Append(*brush).bmpId = -1;
  for (const auto& symbol : source.Styles().symbols.Records()) layer.Styles().symbols.Append(*symbol).bmpId = -1;
  // Ids are taken to run from 0 to Count - 1, which holds because the appends kept the source's
  // ids; each style's bmpId stays -1 until its new record is added here.
  for (int32_t i = 0; i < layer.Styles().pens.Count(); ++i) {
    const int32_t bmpId = AddIdPenBmp(layer, i, -1, 0);
    layer.Styles().pens.Find(i)->bmpId = bmpId;
  }
  for (int32_t i = 0; i < layer.Styles().brushes.Count(); ++i) {
    const int32_t bmpId = AddIdBrushBmp(layer, i, -1, 0);
    layer.Styles().brushes.Find(i)->bmpId = bmpId;
  }
  for (int32_t i = 0; i < layer.Styles().symbols.Count(); ++i) {
    const int32_t bmpId = AddIdSymbBmp(layer, i, -1, 0);
    layer.Styles().symbols.Find(i)->bmpId = bmpId;
  }
}

void RebuildSymbBmps(TLayer& layer) {
  // A picture whose rendering fails loses its flag, so later rebuilds skip it; records without the
  // flag are never rendered here.
  for (const auto& record : layer.Styles().symbBmps.Records())
    if (record->hasBitmap && !RenderSymbBmp(layer, *record)) record->hasBitmap = 0;
}

void SetRelSymbolSize(TLayer& layer, double factor) {
  // The factor is stored before the rebuild, so the rendering runs with it already in the layer's
  // parameters.
  layer.Param().relSymbolSize = factor;
  RebuildSymbBmps(layer);
}

TRectD GetSymbolRect(TLayer& layer, const TFeatureM& object) {
  if (object.parts.empty() || object.parts[0].points.empty()) return EmptyRectD();
  const TPointD centre = object.parts[0].points[0];
  TViewTransform t = layer.DrawContext().transform;
  // A scale that is zero, negative or NaN is replaced by 1, so a degenerate transform still yields
  // a box.
  if (!(t.k > 0)) t.k = 1.0;
  double halfW = 0, halfH = 0;
  const TIdSymbBmp* record = FindSymbBmp(layer, SymbRecord(layer, object));
  if (record && record->picture) {
    halfW = t.ToMapLength(record->picture->width) * 0.5;
    halfH = t.ToMapLength(record->picture->height) * 0.5;
  } else if (const TIdSymb* symbol = FindSymb(layer, object.symb)) {
    halfW = halfH = t.ToMapLength(symbol->size);
  }
  return {centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH};
}

void ResetStyleCaches(TLayer& layer) {
  ForEachStyleTable(layer, [](auto& table) { table.ResetCache(); });
}

}  // namespace polvex
