/*
 * Copies the canvas's pen, brush and font onto its host painter as Qt types; a canvas without a
 * painter is left untouched.
 */
#include "kernel/view/drawing/canvas_styles.h"

namespace polvex {

void HandStylesToPainter(platform::Canvas& canvas) {
  QPainter* painter = canvas.HostPainter();
  if (!painter) return;
  painter->setPen(platform::ToQPen(canvas.Pen()));
  painter->setBrush(platform::ToQBrush(canvas.Brush()));
  painter->setFont(platform::ToQFont(canvas.Font()));
}

}  // namespace polvex
