/*
 * Draws one line or one rectangle on a host's active QPainter: a temporary Canvas wraps the
 * painter, the pen and brush records are checked and copied into the canvas's pen and brush, and
 * the canvas draws.
 */
#include "kernel/view/special_figures.h"

#include "kernel/model/style_records.h"
#include "platform/canvas.h"

namespace polvex {

namespace {

constexpr int32_t kPatternNone = 1;
constexpr int32_t kPatternSolid = 2;
constexpr int32_t kLastHatchPattern = 8;

bool SetPen(platform::Canvas& canvas, const SpecialPen& pen) {
  // Only patterns 1 and 2 have a pen here; any other pattern returns false so nothing is drawn.
  if (pen.pattern < kPatternNone || pen.pattern > kPatternSolid) return false;
  platform::GdiPen& target = canvas.Pen();
  target.color = pen.color;
  target.width = pen.width;
  target.style = pen.pattern == kPatternNone ? platform::PenStyle::Clear : platform::PenStyle::Solid;
  return true;
}

bool SetBrush(platform::Canvas& canvas, const SpecialBrush& brush) {
  if (brush.pattern < kPatternNone || brush.pattern > kLastHatchPattern) return false;
  platform::GdiBrush& target = canvas.Brush();
  target.color = brush.color;
  // No pattern image: the style alone sets the fill.
  target.pattern = QImage();
  target.style = static_cast<platform::BrushStyle>(BrushPatternToStyle(brush.pattern));
  // A transparent brush leaves the gaps of a hatch unpainted; the background colour is set either
  // way.
  canvas.SetBackground(brush.transparent ? platform::TRANSPARENT : platform::OPAQUE);
  canvas.SetBackgroundColor(brush.background);
  return true;
}

}  // namespace

bool DrawSpecialLineOn(QPainter& painter, int x1, int y1, int x2, int y2, const SpecialPen& pen) {
  if (!painter.isActive()) return false;
  platform::Canvas canvas(&painter);
  if (!SetPen(canvas, pen)) return false;
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
  return true;
}

bool DrawSpecialRectOn(QPainter& painter, int left, int top, int right, int bottom,
                       const SpecialBrush& brush, const SpecialPen& pen) {
  // Equal sides make an empty rectangle; reversed sides are put in order by Rectangle.
  if (!painter.isActive() || right == left || bottom == top) return false;
  platform::Canvas canvas(&painter);
  // A pen pattern of 1 or below means no frame, so the pen is not checked; a pattern above 2 fails
  // the call.
  const bool framed = pen.pattern > kPatternNone;
  if (!SetBrush(canvas, brush) || (framed && !SetPen(canvas, pen))) return false;
  // Without a frame the pen is cleared, so Rectangle only fills.
  if (!framed) canvas.Pen().style = platform::PenStyle::Clear;
  canvas.Rectangle(left, top, right, bottom);
  return true;
}

}  // namespace polvex
