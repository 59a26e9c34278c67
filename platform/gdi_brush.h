#pragma once
// A brush: solid, none, one of the six hatches, or a pattern bitmap tiled
// from the surface's origin. A hatch's gaps are painted with the canvas's
// background colour when its background mode is opaque.
#include "platform/gdi_colors.h"

#include <QBrush>
#include <QImage>

namespace platform {

// Numbered as the map code numbers brush styles (0 solid, 1 none, 2-7 hatches).
enum class BrushStyle : int {
  Solid = 0,
  Clear = 1,
  Horizontal = 2,
  Vertical = 3,
  FDiagonal = 4,  // "\" lines
  BDiagonal = 5,  // "/" lines
  Cross = 6,
  DiagCross = 7,
};

struct GdiBrush {
  TColorRef color = 0xFFFFFF;
  BrushStyle style = BrushStyle::Solid;
  QImage pattern;  // when set, it is painted instead of the style

  bool Fills() const { return !pattern.isNull() || style != BrushStyle::Clear; }
  bool IsHatch() const { return pattern.isNull() && style >= BrushStyle::Horizontal && style <= BrushStyle::DiagCross; }
};

QBrush ToQBrush(const GdiBrush& brush);

}  // namespace platform
