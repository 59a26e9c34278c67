/*
 * Draws special lines and rectangles straight onto a given canvas, using pens and brushes given
 * directly rather than taken from the layer's style tables. Each line gets a freshly made pen
 * pattern and both arrows. A rectangle is filled in an off-screen ARGB image that is then drawn
 * through the host painter. The rectangle is outlined with the same line stamping when its pen
 * pattern is above 1.
 */
#include "kernel/model/layer_special_figures.h"

#include <algorithm>
#include <array>

#include "kernel/model/brush_bitmap.h"
#include "kernel/model/canvas_pixels.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer_patterns.h"
#include "kernel/model/pattern_sheets.h"
#include "platform/canvas.h"

namespace polvex {

namespace {

// Brush styles below 8 are plain canvas brush styles; styles 8 and above are patterns from the
// view's sheets.
constexpr int32_t kHatchStyles = 8;

// The part of a painter's surface a pattern along these points can reach.
QRect PatternReach(std::span<const QPoint> points, const TPenPattern& pattern) {
  // The points' bounding box, grown by the largest of the pattern's row count and arrow sizes plus
  // 2, so pixel access covers everything the pattern and arrows touch; points must not be empty.
  QRect box(points[0], points[0]);
  for (const QPoint& p : points) box |= QRect(p, p);
  const int32_t margin = std::max({pattern.Rows(), pattern.start.width, pattern.start.height, pattern.end.width,
                                   pattern.end.height}) + 2;
  return box.adjusted(-margin, -margin, margin, margin);
}

void StampLine(TLayer& layer, platform::Canvas& canvas, std::span<const QPoint> points, const TSpecialPen& pen) {
  // The pattern is made anew on each call and released on return.
  const std::unique_ptr<TPenPattern> pattern =
      CreatePenPattern(PatternSheetsOf(layer.view).penStyle, pen.color, pen.pattern, pen.width);
  if (!pattern) return;
  const TLayerDrawContext& c = layer.drawContext;
  const TCanvasPixels pixels(canvas, c.surfaceWidth, c.surfaceHeight, PatternReach(points, *pattern),
                             layer.param.edgeBlend);
  std::vector<QPoint> mapped;
  // The points are moved into the pixel accessor's own coordinates before drawing.
  for (const QPoint& p : points) mapped.push_back(pixels.Map(p));
  DrawPatternPolyline(layer.patternRaster, pixels.Surface(), mapped, pattern.get());
  DrawStartArrow(pixels.Surface(), mapped, pattern.get());
  DrawEndArrow(pixels.Surface(), mapped, pattern.get());
}

}  // namespace

void DrawSpecialLine(TLayer& layer, platform::Canvas& canvas, QPoint a, QPoint b, const TSpecialPen& pen) {
  const std::array<QPoint, 2> points = {a, b};
  StampLine(layer, canvas, points, pen);
}

int DrawSpecialRect(TLayer& layer, platform::Canvas& canvas, const QRect& box, const TSpecialBrush& brush,
                    const TSpecialPen& pen) {
  // A negative style counts as 0.
  const int32_t style = std::max(brush.style, 0);
  // right - left is one less than QRect's width(), so the filled piece is one pixel narrower and
  // shorter than the box.
  const int32_t width = box.right() - box.left(), height = box.bottom() - box.top();
  // Style 1 on a transparent background paints nothing, so the fill is skipped, as it is for an
  // empty extent.
  if (!(style == 1 && brush.transparent) && width > 0 && height > 0) {
    QImage pattern;
    if (style >= kHatchStyles) {
      pattern = CreateBrushBitmap(PatternSheetsOf(layer.view), brush.fore, brush.back, style, brush.transparent,
                                  layer.drawContext.background);
      // When the pattern cannot be made, the function returns 0 and no outline is drawn.
      if (pattern.isNull()) return 0;
    }
    QImage piece(width, height, QImage::Format_ARGB32);
    piece.fill(Qt::transparent);
    {
      platform::Canvas fill(&piece);
      platform::GdiBrush& b = fill.Brush();
      b.pattern = pattern;
      b.color = brush.fore;
      b.style = style < kHatchStyles ? static_cast<platform::BrushStyle>(style) : platform::BrushStyle::Solid;
      fill.SetBackground(brush.transparent ? platform::TRANSPARENT : platform::OPAQUE);
      fill.SetBackgroundColor(brush.back);
      fill.FillRect(0, 0, width, height);
    }
    // Without a host painter the fill is dropped, but the outline is still drawn and 1 is
    // returned.
    if (QPainter* painter = canvas.HostPainter()) painter->drawImage(box.topLeft(), piece);
  }
  // A pen pattern of 1 or lower draws no outline; the corner list closes by repeating the top-left
  // corner.
  if (pen.pattern > 1) {
    const std::array<QPoint, 5> corners = {box.topLeft(), QPoint(box.right(), box.top()), box.bottomRight(),
                                           QPoint(box.left(), box.bottom()), box.topLeft()};
    StampLine(layer, canvas, corners, pen);
  }
  return 1;
}

}  // namespace polvex
