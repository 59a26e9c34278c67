#pragma once
// The 8 x 8 sample of a MapInfo fill pattern that hosts show in style lists.
#include "kernel/include/polvex.h"

#include <QImage>

namespace polvex {

inline constexpr int kBrushSampleSize = 8;

// Pattern 1 (no fill) gives the view's background, transparent. Above 1 the
// pattern's cell of the masks sheet (a grid eight cells wide of 8 x 8 cells,
// cell n at column n mod 8, row n div 8) paints `color` where it is black,
// over `background`, or over a transparent view background with `transparent`.
// Transparent pixels have alpha 0 and keep the view's background colour.
// A null image for a pattern below 1 or a cell the sheet does not hold.
QImage MakeBrushSample(const QImage& masks, pv_colorref color, pv_colorref background,
                       pv_colorref viewBackground, int32_t pattern, bool transparent);

}  // namespace polvex
