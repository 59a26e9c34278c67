#pragma once
// Lines and rectangles that hosts draw on their own surfaces with the
// kernel's pens and brushes (MapInfo pen and fill pattern numbers).
#include "kernel/include/polvex.h"

#include <QPainter>

namespace polvex {

struct SpecialPen {
  pv_colorref color;
  int32_t pattern;  // 1 none, 2 solid
  int32_t width;    // pixels
};

struct SpecialBrush {
  pv_colorref color;
  pv_colorref background;
  int32_t pattern;  // 1 none, 2 solid, 3-8 hatches
  bool transparent; // the gaps of a hatch keep what lies below
};

// False (nothing drawn) for an inactive painter or a pattern that has no
// drawing here.
bool DrawSpecialLineOn(QPainter& painter, int x1, int y1, int x2, int y2, const SpecialPen& pen);
// Right and bottom lie outside, as for every rectangle of the kernel. Framed
// with the pen when its pattern is above 1. False for an empty rectangle too.
bool DrawSpecialRectOn(QPainter& painter, int left, int top, int right, int bottom,
                       const SpecialBrush& brush, const SpecialPen& pen);

}  // namespace polvex
