/*
 * Lets a host draw a patterned line or rectangle on its own painter with the pattern code of the
 * view's first layer. Each call wraps the painter in a temporary Canvas and turns the host's pen
 * and brush records into the layer's special pen and brush before drawing.
 */
#include "kernel/view/drawing/special_figures.h"

#include "kernel/model/layer.h"
#include "kernel/model/patterns/layer_special_figures.h"
#include "kernel/model/patterns/pen_pattern.h"
#include "kernel/model/styles/style_records.h"
#include "kernel/view/map_view.h"
#include "platform/canvas.h"

namespace polvex {

namespace {

// The width is converted to pixels according to the line pattern.
TSpecialPen PenOf(const SpecialPen& pen) {
  return {pen.color, pen.pattern, PenWidthToPixels(static_cast<uint32_t>(pen.pattern), pen.width)};
}

}  // namespace

bool DrawSpecialLineOn(TMapView& view, QPainter& painter, int x1, int y1, int x2, int y2, const SpecialPen& pen) {
  TLayer* layer = view.LayerAt(0);
  if (!layer || !painter.isActive()) return false;
  platform::Canvas canvas(&painter);
  DrawSpecialLine(*layer, canvas, QPoint(x1, y1), QPoint(x2, y2), PenOf(pen));
  return true;
}

bool DrawSpecialRectOn(TMapView& view, QPainter& painter, int left, int top, int right, int bottom,
                       const SpecialBrush& brush, const SpecialPen& pen) {
  TLayer* layer = view.LayerAt(0);
  // Refused for a missing first layer, an inactive painter, a zero-width or zero-height rectangle
  // or a fill pattern below 1; a zero result from DrawSpecialRect also comes back as false.
  if (!layer || !painter.isActive() || right == left || bottom == top || brush.pattern < 1) return false;
  platform::Canvas canvas(&painter);
  const TSpecialBrush fill{brush.color, brush.background, BrushPatternToStyle(brush.pattern), brush.transparent};
  return DrawSpecialRect(*layer, canvas, QRect(QPoint(left, top), QPoint(right, bottom)), fill, PenOf(pen)) != 0;
}

}  // namespace polvex
