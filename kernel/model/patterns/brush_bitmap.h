#pragma once
// Pattern bitmaps of the MapInfo fill patterns, which a brush tiles, made
// from the fill-pattern sheets, and the overlay of a selection pattern.
#include <QImage>

#include <cstdint>

#include "kernel/model/patterns/pattern_sheets.h"

namespace polvex {

// A bitmap of brush style s (the kernel's numbering) in colour references:
// 8 x 8 below style 68, else 16 or 32 pixels. Style 0 is the foreground, 1 the
// view's background; with the transparent flag the background pixels of
// styles from 2 are the view's background with alpha 0. The sheet's black
// pixels take the foreground, or the contrast colour of the view's background
// when the foreground is 0x1FFFFFFF. A null image for a negative style, a
// cell outside its sheet (styles 174 and up) or a missing sheet.
QImage CreateBrushBitmap(const TPatternSheets& sheets, uint32_t fore, uint32_t back, int32_t style,
                         bool transparent, uint32_t viewBackground);

// The view's sheets that CreateBrushBitmap reads for style s: the one that
// holds its cell, the others left null; none for the plain styles 0 and 1 and
// for styles without a cell. A sheet is read from the library when first
// needed, so plain and small patterns never read the large sheets.
TPatternSheets FillSheetsFor(const TMapView* view, int32_t style);

// Lays the pattern of `source` (its pixels that differ from the view's
// background) over `destination`, the source repeating over the whole
// destination: with copy the source colour, otherwise the contrast colour of
// the destination's own pixel.
void CombineBrushBitmaps(QImage& destination, const QImage& source, bool copy, uint32_t viewBackground);

}  // namespace polvex
