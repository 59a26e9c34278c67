// The sample sheets a view lends its layers' pattern makers.
#include "kernel/model/patterns/pattern_sheets.h"

#include "kernel/view/map_view.h"
#include "kernel/view/drawing/resource_bitmaps.h"

namespace polvex {

namespace {

// A value outside the three cases falls back to the masks sheet.
ResourceBitmap BitmapOf(TPatternSheet which) {
  switch (which) {
    case TPatternSheet::PenStyle:
      return ResourceBitmap::PenStyle;
    case TPatternSheet::Masks:
      return ResourceBitmap::Masks;
    case TPatternSheet::Masks1632:
      return ResourceBitmap::Masks1632;
  }
  return ResourceBitmap::Masks;
}

}  // namespace

// Without a view, one function-local library, built on the first such call, serves every caller;
// its Get reads each bitmap once under its lock.
QImage PatternSheetOf(const TMapView* view, TPatternSheet which) {
  if (view) return view->Bitmaps().Get(BitmapOf(which));
  static const ResourceBitmaps library;
  return library.Get(BitmapOf(which));
}

// The three sheets are filled in the order of the braced list: pen styles, masks, then the 16/32
// masks.
TPatternSheets PatternSheetsOf(const TMapView* view) {
  return {PatternSheetOf(view, TPatternSheet::PenStyle), PatternSheetOf(view, TPatternSheet::Masks),
          PatternSheetOf(view, TPatternSheet::Masks1632)};
}

}  // namespace polvex
