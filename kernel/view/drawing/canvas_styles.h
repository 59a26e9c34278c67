#pragma once
// The drawing canvas's pen, brush and font for a host that draws on the
// canvas's painter itself (in the view's drawing callbacks).
#include "platform/canvas.h"

namespace polvex {

// Sets the canvas's pen, brush and font on its painter; nothing without one.
void HandStylesToPainter(platform::Canvas& canvas);

}  // namespace polvex
