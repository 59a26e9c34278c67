/*
 * Turns a GdiBrush into a Qt brush. A set pattern image wins over the style; otherwise the style
 * picks the matching Qt hatch or solid fill in the brush colour.
 */
#include "platform/gdi_brush.h"

namespace platform {

QBrush ToQBrush(const GdiBrush& brush) {
  if (!brush.pattern.isNull()) return QBrush(brush.pattern);
  const QColor color = ColorRefToQColor(brush.color);
  switch (brush.style) {
    case BrushStyle::Solid: return QBrush(color, Qt::SolidPattern);
    case BrushStyle::Horizontal: return QBrush(color, Qt::HorPattern);
    case BrushStyle::Vertical: return QBrush(color, Qt::VerPattern);
    case BrushStyle::FDiagonal: return QBrush(color, Qt::FDiagPattern);
    case BrushStyle::BDiagonal: return QBrush(color, Qt::BDiagPattern);
    case BrushStyle::Cross: return QBrush(color, Qt::CrossPattern);
    case BrushStyle::DiagCross: return QBrush(color, Qt::DiagCrossPattern);
    case BrushStyle::Clear: break;
  }
  // Clear, and any style number outside the enum, end here with no brush.
  return QBrush(Qt::NoBrush);
}

}  // namespace platform
