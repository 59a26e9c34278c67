/*
 * Draws parts of one grid cell on a platform Canvas, taking frame colours from the application's
 * active Qt palette. DrawCellFrame builds a raised look from three L-shaped edges drawn with
 * DrawCellEdge, each one pixel further in. The text helpers centre vertically with a 3-pixel
 * floor, and FillCellRect fills solid.
 */
#include "kernel/model/drawing/grid_cells.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace polvex {

namespace {

platform::TColorRef PaletteColor(QPalette::ColorRole role) {
  return platform::QColorToColorRef(QGuiApplication::palette().color(QPalette::Active, role));
}

}  // namespace

void DrawCellEdge(platform::Canvas& canvas, const TRectI& r, platform::TColorRef color, bool topLeft) {
  canvas.Pen().color = color;
  canvas.MoveTo(r.left, r.bottom);
  // Both edges start at the bottom-left corner; the top-left one stretches one pixel past the
  // right side, the other one pixel above the top.
  if (topLeft) {
    canvas.LineTo(r.left, r.top);
    canvas.LineTo(r.right + 1, r.top);
  } else {
    canvas.LineTo(r.right, r.bottom);
    canvas.LineTo(r.right, r.top - 1);
  }
}

void DrawCellFrame(platform::Canvas& canvas, const TRectI& r) {
  canvas.Pen().style = platform::PenStyle::Solid;
  // The frame stays one pixel inside the right and bottom sides of the cell.
  TRectI inner{r.left, r.top, r.right - 1, r.bottom - 1};
  DrawCellEdge(canvas, inner, PaletteColor(QPalette::Light), true);
  inner.left += 1;
  inner.top += 1;
  DrawCellEdge(canvas, inner, PaletteColor(QPalette::Dark), false);
  inner.right -= 1;
  inner.bottom -= 1;
  DrawCellEdge(canvas, inner, PaletteColor(QPalette::Midlight), true);
}

void DrawCellTextCentered(platform::Canvas& canvas, const TRectI& r, const QString& text) {
  const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  // e.g. a cell 0 to 100 wide with text 40 wide puts the text at left + 30; text wider than the
  // cell starts 3 pixels in.
  canvas.TextOut(r.left + std::max((r.right - r.left - w) / 2, 3), r.top + std::max((r.bottom - r.top - h) / 2, 3),
                 text);
}

void DrawCellText(platform::Canvas& canvas, const TRectI& r, const QString& text) {
  const int h = canvas.TextHeight(text);
  canvas.TextOut(r.left + 3, r.top + std::max((r.bottom - r.top - h) / 2, 3), text);
}

void FillCellRect(platform::Canvas& canvas, const TRectI& r, platform::TColorRef color) {
  canvas.Brush().color = color;
  canvas.Brush().style = platform::BrushStyle::Solid;
  // The pattern is cleared so the fill uses the plain colour.
  canvas.Brush().pattern = QImage();
  canvas.FillRect(r.left, r.top, r.right, r.bottom);
}

}  // namespace polvex
