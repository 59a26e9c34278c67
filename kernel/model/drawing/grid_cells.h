#pragma once
// Drawing of one cell of an owner-drawn grid (the layer-properties grid): edges,
// a raised frame, texts and fills. Rectangles are inclusive of right and bottom
// as the grid gives them.
#include <QString>

#include "kernel/model/geometry/geometry_types.h"
#include "platform/canvas.h"

namespace polvex {

// One L-shaped edge: the left and top sides (topLeft) or the bottom and right ones.
void DrawCellEdge(platform::Canvas& canvas, const TRectI& r, platform::TColorRef color, bool topLeft);
// The raised three-colour frame (button highlight, shadow and 3-D light of the palette).
void DrawCellFrame(platform::Canvas& canvas, const TRectI& r);
// Text centred in the cell, at least 3 pixels from its left and top.
void DrawCellTextCentered(platform::Canvas& canvas, const TRectI& r, const QString& text);
// Text 3 pixels from the left edge, centred vertically, at least 3 pixels from the top.
void DrawCellText(platform::Canvas& canvas, const TRectI& r, const QString& text);
void FillCellRect(platform::Canvas& canvas, const TRectI& r, platform::TColorRef color);

}  // namespace polvex
