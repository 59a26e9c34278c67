#pragma once
// Fitting a line pattern read at one pixel to the pen's width.
#include <cstdint>

#include "kernel/model/patterns/pen_pattern.h"

namespace polvex {

// Widths 1 to 9 enlarge body and decorations by the width (rail-like styles
// keep their thin rows one pixel high); from 10 the body is rescaled by
// (w / 10 - 1) * 1.2 and the decorations keep their size.
void ScalePatternToWidth(TPenPattern& pattern, int32_t width);

// The body enlarged w times (rail-like styles by their row rules).
TPatternMatrix WriteMatrixIn(const TPatternMatrix& body, int32_t number, int32_t w);

// The body rescaled by s: every drawn cell (r, c) goes to (trunc(r s), trunc(c s));
// the matrix keeps at least one row and one column.
TPatternMatrix ScalePatternReal(const TPatternMatrix& body, double s);

}  // namespace polvex
