// The sample sheets a view lends its layers' pattern makers.
#include "kernel/model/patterns/pattern_sheets.h"

#include "kernel/view/map_view.h"
#include "kernel/view/drawing/resource_bitmaps.h"

namespace polvex {

namespace {

TPatternSheets SheetsFrom(const ResourceBitmaps& bitmaps) {
  return {bitmaps.Get(ResourceBitmap::PenStyle), bitmaps.Get(ResourceBitmap::Masks),
          bitmaps.Get(ResourceBitmap::Masks1632)};
}

}  // namespace

TPatternSheets PatternSheetsOf(const TMapView* view) {
  if (view) return SheetsFrom(view->Bitmaps());
  static const TPatternSheets library = SheetsFrom(ResourceBitmaps());
  return library;
}

}  // namespace polvex
