#pragma once
// Lines and rectangles that hosts draw on their own surfaces with the
// pattern machinery of the view's first layer (MapInfo pen and fill patterns).
#include "kernel/include/polvex.h"

#include <QPainter>

namespace polvex {

class TMapView;

struct SpecialPen {
  pv_colorref color;
  int32_t pattern;  // MapInfo line pattern
  int32_t width;    // MapInfo pen width, converted as a layer's pens are
};

struct SpecialBrush {
  pv_colorref color;
  pv_colorref background;
  int32_t pattern;  // MapInfo fill pattern from 1
  bool transparent; // the gaps of the pattern keep what lies below
};

// False (nothing drawn) for a view without layers or an inactive painter.
bool DrawSpecialLineOn(TMapView& view, QPainter& painter, int x1, int y1, int x2, int y2, const SpecialPen& pen);
// Right and bottom are the outline's; the fill stops one pixel before them.
// False for an empty rectangle, a fill pattern below 1 or one without a
// pattern bitmap (patterns from 178 up), and as above.
bool DrawSpecialRectOn(TMapView& view, QPainter& painter, int left, int top, int right, int bottom,
                       const SpecialBrush& brush, const SpecialPen& pen);

}  // namespace polvex
