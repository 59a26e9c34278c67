#pragma once
// Small synthetic line-style sheets: white, with given pixels of a style's
// sample (row 4 runs along the line) or of the sprite cell.
#include <QImage>

#include <string>
#include <vector>

#include "kernel/model/patterns/pen_style_layout.h"

namespace polvex::testing {

inline QImage BlankPenSheet() {
  QImage sheet(kPenStyleSheetWidth, kPenStyleSheetHeight, QImage::Format_RGB32);
  sheet.fill(0xFFFFFFFF);
  return sheet;
}

// Rows of a sample from its row `top`: 'k' black, 'r' red, 'b' blue, '.' white.
inline void PutSample(QImage& sheet, int x0, int y0, int top, const std::vector<std::string>& rows) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const char ch = rows[r][c];
      if (ch == '.') continue;
      const QRgb colour = ch == 'r' ? 0xFFFF0000 : ch == 'b' ? 0xFF0000FF : 0xFF000000;
      sheet.setPixel(x0 + static_cast<int>(c), y0 + top + static_cast<int>(r), colour);
    }
}

inline void PutBody(QImage& sheet, int p, int top, const std::vector<std::string>& rows) {
  const TPenCellOrigin cell = PatternCell(p);
  PutSample(sheet, cell.x + (IsRailSample(p) ? 2 : 0), cell.y, top, rows);
}

inline void PutSprite(QImage& sheet, int p, const std::vector<std::string>& rows, int shift = 0) {
  const TPenCellOrigin cell = PatternCell(kSpriteCell);
  PutSample(sheet, cell.x + SpriteOffset(p) + shift, cell.y, 0, rows);
}

}  // namespace polvex::testing
