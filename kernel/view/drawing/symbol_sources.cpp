// The symbol sheet, background and named bitmaps a view lends its layers.
#include "kernel/model/symbols/symbol_sources.h"

#include "kernel/view/map_view.h"
#include "kernel/view/drawing/resource_bitmaps.h"

namespace polvex {

TSymbolSources SymbolSourcesOf(const TMapView* view) {
  if (view) return {view->Bitmaps().Get(ResourceBitmap::MapInfo), view->BGColor(), view->AssocBitmaps()};
  static const QImage librarySheet = ResourceBitmaps().Get(ResourceBitmap::MapInfo);
  return {librarySheet, 0x00FFFFFF, {}};
}

}  // namespace polvex
