#pragma once
// A line and a rectangle that a host draws on its own surface with a layer's
// pattern machinery: MapInfo pen patterns and fill patterns.
#include <QRect>

#include <cstdint>

namespace platform {
class Canvas;
}

namespace polvex {

class TLayer;

struct TSpecialPen {
  uint32_t color;     // colour reference
  int32_t pattern;    // MapInfo line pattern (the pattern word)
  int32_t width;      // pixels
};

struct TSpecialBrush {
  uint32_t fore;       // colour reference; 0x1FFFFFFF paints the background's contrast colour
  uint32_t back;
  int32_t style;       // the kernel's numbering (0 solid, 1 none, 2-7 hatches, 8 up pattern bitmaps)
  bool transparent;    // the background between strokes is left as it is
};

// One segment from a to b, the pattern starting at its column 0.
void DrawSpecialLine(TLayer& layer, platform::Canvas& canvas, QPoint a, QPoint b, const TSpecialPen& pen);

// Fills left..right - 1 by top..bottom - 1 with the brush (nothing for style 1
// with the transparent flag) and, for a pen pattern above 1, outlines the
// corners (left, top), (right, top), (right, bottom), (left, bottom) with the
// pattern running on round the rectangle. 0 when the brush's pattern bitmap
// cannot be made (nothing drawn), else 1.
int DrawSpecialRect(TLayer& layer, platform::Canvas& canvas, const QRect& box, const TSpecialBrush& brush,
                    const TSpecialPen& pen);

}  // namespace polvex
