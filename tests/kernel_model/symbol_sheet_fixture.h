#pragma once
// Small symbol sheets for the symbol-picture tests: 25-pixel cells, eight to a
// row, white around the drawing; cells are painted with rectangles of colour.
#include <QColor>
#include <QImage>

#include <cstdint>

namespace polvex::testing {

inline QImage WhiteSheet(int rows = 5) {
  QImage sheet(200, 25 * rows, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  return sheet;
}

// Paints w x h pixels of the colour at (x, y) inside cell n.
inline void PaintCell(QImage& sheet, int n, int x, int y, int w, int h, QColor color) {
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column)
      sheet.setPixelColor((n % 8) * 25 + x + column, (n / 8) * 25 + y + row, color);
}

// A square of side 10 at (3, 4) in cell n: a black border around a red inside.
inline void PaintOutlinedSquare(QImage& sheet, int n) {
  PaintCell(sheet, n, 3, 4, 10, 10, Qt::black);
  PaintCell(sheet, n, 4, 5, 8, 8, QColor(255, 0, 0));
}

// The 0x00RRGGBB value of a picture's pixel.
inline uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

}  // namespace polvex::testing
