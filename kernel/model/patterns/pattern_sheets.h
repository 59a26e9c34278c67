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

// The sheets the view loaded; a layer outside any view takes the library's own.
// Implemented by the view.
TPatternSheets PatternSheetsOf(const TMapView* view);

}  // namespace polvex
