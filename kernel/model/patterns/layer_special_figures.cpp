/*
 * Draws a host's own line or rectangle with a layer's pattern code. Each line builds a fresh pen
 * pattern from the view's PenStyle sheet and stamps it with its decorations. A rectangle is first
 * filled into a transparent ARGB piece through a platform canvas brush, using a hatch style
 * directly or a pattern bitmap for higher styles. The piece is then drawn through the target
 * canvas's painter, and the outline is stamped last.
 */
#include "kernel/model/patterns/layer_special_figures.h"

#include <algorithm>
#include <array>

#include "kernel/model/patterns/brush_bitmap.h"
#include "kernel/model/layer.h"
#include "kernel/model/patterns/layer_patterns.h"
#include "kernel/model/patterns/pattern_sheets.h"
#include "platform/canvas.h"

namespace polvex {

namespace {

// Styles below this are drawn by the platform brush itself (solid, none, hatches); styles from
// here up need a pattern bitmap.
constexpr int32_t kHatchStyles = 8;

void StampLine(TLayer& layer, platform::Canvas& canvas, std::span<const QPoint> points, const TSpecialPen& pen) {
  const std::unique_ptr<TPenPattern> pattern =
      CreatePenPattern(PatternSheetOf(layer.View(), TPatternSheet::PenStyle), pen.color, pen.pattern, pen.width);
  // When no pattern can be made nothing is drawn.
  if (pattern) StampPattern(layer, canvas, points, {}, *pattern, true, true);
}

}  // namespace

void DrawSpecialLine(TLayer& layer, platform::Canvas& canvas, QPoint a, QPoint b, const TSpecialPen& pen) {
  const std::array<QPoint, 2> points = {a, b};
  StampLine(layer, canvas, points, pen);
}

int DrawSpecialRect(TLayer& layer, platform::Canvas& canvas, const QRect& box, const TSpecialBrush& brush,
                    const TSpecialPen& pen) {
  // A negative style is treated as style 0.
  const int32_t style = std::max(brush.style, 0);
  // QRect's right() is left + width - 1, so the fill leaves out the box's last column and row.
  const int32_t width = box.right() - box.left(), height = box.bottom() - box.top();
  // The fill is skipped for a transparent style 1 or an empty box, but the outline below is still
  // drawn.
  if (!(style == 1 && brush.transparent) && width > 0 && height > 0) {
    QImage pattern;
    if (style >= kHatchStyles) {
      pattern = CreateBrushBitmap(FillSheetsFor(layer.View(), style), brush.fore, brush.back, style, brush.transparent,
                                  layer.DrawContext().background);
      // Returns before the outline too, so nothing at all is drawn.
      if (pattern.isNull()) return 0;
    }
    QImage piece(width, height, QImage::Format_ARGB32);
    piece.fill(Qt::transparent);
    {
      // Scoped so that the fill canvas is done with the piece before the piece is drawn.
      platform::Canvas fill(&piece);
      platform::GdiBrush& b = fill.Brush();
      b.pattern = pattern;
      b.color = brush.fore;
      b.style = style < kHatchStyles ? static_cast<platform::BrushStyle>(style) : platform::BrushStyle::Solid;
      fill.SetBackground(brush.transparent ? platform::TRANSPARENT : platform::OPAQUE);
      fill.SetBackgroundColor(brush.back);
      fill.FillRect(0, 0, width, height);
    }
    // Drawn only when the canvas has its own painter.
    if (QPainter* painter = canvas.OwnPainter()) painter->drawImage(box.topLeft(), piece);
  }
  // Pen patterns 0 and 1 give no outline.
  if (pen.pattern > 1) {
    // One closed polyline, so the pattern's column runs on round the corners instead of restarting
    // on each side.
    const std::array<QPoint, 5> corners = {box.topLeft(), QPoint(box.right(), box.top()), box.bottomRight(),
                                           QPoint(box.left(), box.bottom()), box.topLeft()};
    StampLine(layer, canvas, corners, pen);
  }
  return 1;
}

}  // namespace polvex
