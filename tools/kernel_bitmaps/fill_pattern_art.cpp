// The fill-pattern sheets: black strokes on white in cells that tile
// seamlessly at their size. MASKS holds cell 0 solid, cell 1 empty, the six
// hatches in cells 2 to 7 and patterns of the styles 8 to 67; MASKS1632 the
// styles 68 to 171, a few of them 16 pixels wide.
#include <QImage>

#include <cstdlib>
#include <vector>

#include "kernel/model/patterns/fill_pattern_layout.h"
#include "tools/kernel_bitmaps/kernel_bitmap_art.h"

namespace kernel_bitmaps {

namespace {

enum Family { kRows, kColumns, kFalling, kRising, kGrid, kDiagonalGrid, kDots, kStaggeredDots, kChecker, kBricks,
              kZigzag, kRings, kFamilyCount };

struct Stroke {
  Family family;
  int step;   // pixels between repeats; divides the cell size
  int width;  // stroke width, below step
};

int Mod(int a, int b) { return ((a % b) + b) % b; }

bool Ink(const Stroke& s, int x, int y) {
  const int q = s.step, t = s.width;
  switch (s.family) {
    case kRows: return Mod(y, q) < t;
    case kColumns: return Mod(x, q) < t;
    case kFalling: return Mod(x - y, q) < t;
    case kRising: return Mod(x + y, q) < t;
    case kGrid: return Mod(x, q) < t || Mod(y, q) < t;
    case kDiagonalGrid: return Mod(x - y, q) < t || Mod(x + y, q) < t;
    case kDots: return Mod(x, q) < t && Mod(y, q) < t;
    case kStaggeredDots: return Mod(y, q) < t && Mod(x + (Mod(y / q, 2) ? q / 2 : 0), q) < t;
    case kChecker: return ((Mod(x, q) < q / 2) != (Mod(y, q) < q / 2)) || (Mod(x, q) < t - 1 && Mod(y, q) < t - 1);
    case kBricks: return Mod(y, q) < t || (Mod(x + (Mod(y / q, 2) ? q / 2 : 0), q) < t);
    case kZigzag: return Mod(y - std::abs(Mod(x, q) - q / 2), q) < t;
    case kRings: {
      const int cx = Mod(x, q) - q / 2, cy = Mod(y, q) - q / 2;
      const int r2 = cx * cx + cy * cy, r = q / 3;
      return r2 <= (r + t) * (r + t) && r2 >= r * r;
    }
    default: return false;
  }
}

// Every stroke that tiles a cell of the size, family by family.
std::vector<Stroke> Strokes(int size) {
  std::vector<Stroke> out;
  for (int f = 0; f < kFamilyCount; ++f)
    for (int q = 2; q <= size; q *= 2)
      for (int t = 1; t < q && t <= 3; ++t) out.push_back({static_cast<Family>(f), q, t});
  return out;
}

void Paint(QImage& sheet, const polvex::TFillCell& cell, const Stroke& stroke) {
  for (int y = 0; y < cell.size; ++y)
    for (int x = 0; x < cell.size; ++x)
      if (Ink(stroke, x, y)) sheet.setPixel(cell.x + x, cell.y + y, 0xFF000000);
}

QImage White(int width, int height) {
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(0xFFFFFFFF);
  return sheet;
}

QImage TwoColours(const QImage& sheet) { return sheet.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither); }

}  // namespace

QImage DrawMasksSheet() {
  QImage sheet = White(polvex::kMasksWidth, polvex::kMasksHeight);
  Paint(sheet, polvex::FillCell(0), {kRows, 2, 2});  // solid
  // The hatches, in the order of the brush styles 2 to 7.
  const Family hatches[] = {kRows, kColumns, kFalling, kRising, kGrid, kDiagonalGrid};
  for (int style = 2; style <= 7; ++style) Paint(sheet, polvex::FillCell(style), {hatches[style - 2], 8, 1});
  const std::vector<Stroke> strokes = Strokes(polvex::kSmallFillCell);
  for (int style = 8; style < polvex::kFirstLargeFillStyle; ++style)
    Paint(sheet, polvex::FillCell(style), strokes[static_cast<size_t>(style - 8) % strokes.size()]);
  return TwoColours(sheet);
}

QImage DrawMasks1632Sheet() {
  QImage sheet = White(polvex::kMasks1632Width, polvex::kMasks1632Height);
  const std::vector<Stroke> small = Strokes(16), large = Strokes(polvex::kLargeFillGrid);
  for (int style = polvex::kFirstLargeFillStyle; style <= 171; ++style) {
    const polvex::TFillCell cell = polvex::FillCell(style);
    // Large cells start with wider steps, so they differ from the small sheet.
    const std::vector<Stroke>& strokes = cell.size == 16 ? small : large;
    Paint(sheet, cell, strokes[static_cast<size_t>(style * 7 + 3) % strokes.size()]);
  }
  return TwoColours(sheet);
}

}  // namespace kernel_bitmaps
