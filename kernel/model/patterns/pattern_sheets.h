#pragma once
// The sample sheets the line and fill patterns are made from.
#include <QImage>

namespace polvex {

class TMapView;

struct TPatternSheets {
  QImage penStyle;   // "PENSTYLE"
  QImage masks;      // "MASKS"
  QImage masks1632;  // "MASKS1632"
};

enum class TPatternSheet { PenStyle, Masks, Masks1632 };

// One sheet as the view loaded it, read when it is first asked for; a layer
// outside any view takes the library's own. Implemented by the view.
QImage PatternSheetOf(const TMapView* view, TPatternSheet which);

// All three sheets.
TPatternSheets PatternSheetsOf(const TMapView* view);

}  // namespace polvex
