#pragma once
// A pen as the map code sets it: colour, style, width and the mix mode that
// pen strokes and brush fills are drawn with.
#include "platform/gdi_colors.h"
#include "platform/raster_ops.h"

#include <QPen>

#include <span>

namespace platform {

// Numbered as the PS_* styles.
enum class PenStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Clear = 5, InsideFrame = 6 };

struct GdiPen {
  TColorRef color = 0x000000;
  PenStyle style = PenStyle::Solid;
  int width = 1;  // pixels; 0 draws like 1
  RasterOp mode = R2_COPYPEN;

  bool Draws() const { return style != PenStyle::Clear && !DrawsNothing(mode); }
  // One pixel wide: drawn pixel by pixel, with the end point of a line left out.
  bool IsThin() const { return width <= 1; }
  // On/off run lengths in pixels of a thin styled pen; empty when solid.
  // Wider pens are always solid, as styled pens exist only one pixel wide.
  std::span<const int> DashRuns() const;
};

// A Qt pen for outlines Qt strokes (ellipses, and every wide pen): round caps
// and joins for wide pens, the dash runs for thin styled ones.
QPen ToQPen(const GdiPen& pen);

}  // namespace platform
