#pragma once
// A layer's line patterns and pattern bitmaps: made for its drawing records
// from the sheets of its view, and stamped onto its drawing surface.
#include <QImage>
#include <QPoint>

#include <memory>
#include <span>

#include "kernel/model/patterns/pen_pattern.h"
#include "kernel/model/styles/style_records.h"

namespace platform {
class Canvas;
}

namespace polvex {

class TLayer;

// The pattern of a pen record: its colour, pattern word and width.
std::unique_ptr<TPenPattern> CreatePenBmpByPen(const TLayer& layer, const TIdPen& pen);
// The pattern bitmap of a brush record over the layer's background; null when
// the style has no cell.
QImage CreateBrushBitmap(const TLayer& layer, const TIdBrush& brush);

// Completes a new pen drawing record: the pattern of `own`, merged with the
// pattern of the second pen's own record when the record is combined.
void AttachPenPattern(TLayer& layer, TIdPenBmp& record, const TIdPen& own);
// Completes a new brush drawing record: the bitmap of `own`, overlaid with the
// second brush's pattern when the record is combined.
void AttachBrushBitmap(TLayer& layer, TIdBrushBmp& record, const TIdBrush& own);

// Stamps a pattern along the points on a canvas: its body (a polyline, or one
// closed ring per count with counts) and, when asked, its decorations. On a
// canvas over someone else's painter only the part the pattern can reach is
// drawn through it.
void StampPattern(TLayer& layer, platform::Canvas& canvas, std::span<const QPoint> points,
                  std::span<const int> counts, const TPenPattern& pattern, bool body, bool decorations);

// Draws a line through the layer's drawing surface with the record's pattern
// (when it needs one) and, when asked, its decorations.
void DrawPatternLine(TLayer& layer, std::span<const QPoint> points, const TIdPenBmp& record, bool decorations);
// Outlines the rings with the record's pattern, each ring closed.
void DrawPatternRings(TLayer& layer, std::span<const QPoint> points, std::span<const int> counts,
                      const TIdPenBmp& record);

}  // namespace polvex
