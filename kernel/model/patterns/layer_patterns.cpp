/*
 * Connects a layer's style records to the pattern code. Pen patterns and brush bitmaps are built
 * from the sheets of the layer's view and stored on drawing records; a combined record is merged
 * with its second style. Stamping opens a TCanvasPixels over the part of the canvas the pattern
 * can reach, maps the points into it and runs the layer's shared TPatternRaster for the body, then
 * draws the arrows. The piece is drawn back when the stamping function returns.
 */
#include "kernel/model/patterns/layer_patterns.h"

#include <algorithm>
#include <vector>

#include "kernel/model/patterns/brush_bitmap.h"
#include "kernel/model/patterns/canvas_pixels.h"
#include "kernel/model/layer.h"
#include "kernel/model/patterns/pattern_sheets.h"
#include "kernel/model/styles/style_registry.h"
#include "platform/canvas.h"

namespace polvex {

std::unique_ptr<TPenPattern> CreatePenBmpByPen(const TLayer& layer, const TIdPen& pen) {
  return CreatePenPattern(PatternSheetOf(layer.View(), TPatternSheet::PenStyle), pen.color,
                          static_cast<int32_t>(pen.pattern), PenPixels(pen));
}

QImage CreateBrushBitmap(const TLayer& layer, const TIdBrush& brush) {
  return CreateBrushBitmap(FillSheetsFor(layer.View(), brush.style), brush.foreColor, brush.backColor, brush.style,
                           brush.transparent == 1, layer.DrawContext().background);
}

void AttachPenPattern(TLayer& layer, TIdPenBmp& record, const TIdPen& own) {
  // A record that needs neither a body pattern nor arrows gets no pattern at all.
  if (!record.needsPattern && !record.arrows) return;
  record.pattern = CreatePenBmpByPen(layer, own);
  if (!record.pattern) {
    // When no pattern can be made, the record is marked as not needing one.
    record.needsPattern = 0;
    return;
  }
  if (!record.combined) return;
  // The merge needs the second record to exist and already hold its pattern; otherwise the own
  // pattern is left unmerged.
  const TIdPenBmp* second = FindPenBmp(layer, GetPenBmpId(layer, record.secondId));
  if (second && second->pattern) MergePenPatterns(*record.pattern, *second->pattern);
}

void AttachBrushBitmap(TLayer& layer, TIdBrushBmp& record, const TIdBrush& own) {
  if (!record.needsBitmap) return;
  record.pattern = CreateBrushBitmap(layer, own);
  // A null bitmap, or a record that is not combined, is left as made.
  if (record.pattern.isNull() || !record.combined) return;
  const TIdBrush* secondBrush = FindBrush(layer, record.secondId);
  if (!secondBrush) return;
  // Made afresh rather than taken from the second brush's own record: the
  // overlay tells its pattern from its background by the view's present
  // background, which may have changed since that record was made.
  const QImage source = CreateBrushBitmap(layer, *secondBrush);
  // Copy the second brush's colours when it has a real foreground; with kNoColor the destination's
  // own pixels take their contrast colour instead.
  CombineBrushBitmaps(record.pattern, source, secondBrush->foreColor != kNoColor, layer.DrawContext().background);
}

namespace {

// The part of a surface a pattern along these points can reach.
QRect PatternReach(std::span<const QPoint> points, const TPenPattern& pattern) {
  // Needs at least one point; StampPattern returns on an empty span first.
  QRect box(points[0], points[0]);
  for (const QPoint& p : points) box |= QRect(p, p);
  // The margin covers the widest of the pattern's rows and arrow sprites, plus 2. For example, 3
  // rows, a 9 x 7 start sprite and no end sprite give 11 pixels on each side.
  const int32_t margin = std::max({pattern.Rows(), pattern.start.width, pattern.start.height, pattern.end.width,
                                   pattern.end.height}) + 2;
  return box.adjusted(-margin, -margin, margin, margin);
}

}  // namespace

void StampPattern(TLayer& layer, platform::Canvas& canvas, std::span<const QPoint> points,
                  std::span<const int> counts, const TPenPattern& pattern, bool body, bool decorations) {
  if (points.empty()) return;
  const TLayerDrawContext& c = layer.DrawContext();
  // Must outlive all the stamping below: on a painter canvas its destructor draws the piece back
  // when this function returns.
  const TCanvasPixels pixels(canvas, c.surfaceWidth, c.surfaceHeight, PatternReach(points, pattern),
                             layer.Param().edgeBlend);
  std::vector<QPoint> mapped(points.begin(), points.end());
  // For a canvas's own image the origin is (0, 0), so the points stay as they are.
  for (QPoint& p : mapped) p = pixels.Map(p);
  const TPatternSurface& surface = pixels.Surface();
  // Empty counts mean one polyline; otherwise the points are split into rings.
  if (body && counts.empty()) DrawPatternPolyline(layer.Drawing().patternRaster, surface, mapped, &pattern);
  if (body && !counts.empty()) DrawPatternPolyPolygon(layer.Drawing().patternRaster, surface, mapped, counts, &pattern);
  if (!decorations) return;
  DrawStartArrow(surface, mapped, &pattern);
  DrawEndArrow(surface, mapped, &pattern);
}

void DrawPatternLine(TLayer& layer, std::span<const QPoint> points, const TIdPenBmp& record, bool decorations) {
  if (!record.pattern || !layer.DrawContext().canvas) return;
  // The body is drawn only when the record needs its pattern, so an arrow-only record still gets
  // its decorations.
  StampPattern(layer, *layer.DrawContext().canvas, points, {}, *record.pattern, record.needsPattern != 0, decorations);
}

void DrawPatternRings(TLayer& layer, std::span<const QPoint> points, std::span<const int> counts,
                      const TIdPenBmp& record) {
  if (!record.pattern || !record.needsPattern || !layer.DrawContext().canvas) return;
  std::vector<QPoint> closed;
  std::vector<int> closedCounts;
  size_t start = 0;
  for (int count : counts) {
    // The first non-positive count, or one that runs past the points, ends the rings; earlier
    // rings are still drawn.
    if (count <= 0 || start + static_cast<size_t>(count) > points.size()) break;
    closed.insert(closed.end(), points.begin() + static_cast<std::ptrdiff_t>(start),
                  points.begin() + static_cast<std::ptrdiff_t>(start) + count);
    // Each ring is closed by repeating its first point. For example, counts {4, 3} over 7 points
    // become 9 points with counts {5, 4}.
    closed.push_back(points[start]);
    closedCounts.push_back(count + 1);
    start += static_cast<size_t>(count);
  }
  // Rings always get their body and never arrows.
  StampPattern(layer, *layer.DrawContext().canvas, closed, closedCounts, *record.pattern, true, false);
}

}  // namespace polvex
