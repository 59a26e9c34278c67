// Making a line pattern from its sample: the classes of the styles, the
// decorations read from the sprite cell, the body read from the style's cell
// and scaled to the pen width.
#include "kernel/model/patterns/pen_pattern.h"

#include <algorithm>
#include <cmath>

#include "kernel/model/styles/colors.h"
#include "kernel/model/patterns/pen_pattern_scaling.h"
#include "kernel/model/patterns/pen_period_table.h"
#include "kernel/model/patterns/pen_style_layout.h"

namespace polvex {

namespace {

// Sample pixels are compared with alpha masked off. A body cell equal to the sample's marker takes
// the line's colour; the marker is red if the sample holds any red, else black.
constexpr uint32_t kRed = 0x00FF0000;  // pixel value
constexpr uint32_t kBlack = 0;
// The sample row the line runs along. centreRow becomes this minus the top of the ink box, so ink
// starting at row 2 puts the centre at row 2 of the matrix.
constexpr int32_t kCentreSampleRow = 4;
constexpr int32_t kSolidBodyColumns = 55;

// Styles with only an end decoration, only a start one, or both. CreatePenPattern reads sprites
// only for these.
bool HasEndOnly(int32_t p) { return p == 59 || p == 79 || p == 87 || p == 95 || p == 103; }
bool HasStartOnly(int32_t p) { return p == 60 || p == 62 || p == 78 || p == 86 || p == 94 || p == 102; }
bool HasBoth(int32_t p) { return p == 61 || p == 80 || p == 88 || p == 96 || p == 104; }

// Styles given a plain body instead of a sampled one, except the rail samples that
// CreatePenPattern excludes. PenWidthToPixels also drops these styles to 1 pixel above 10 pixels.
bool InSolidSet(int32_t p) {
  return p == 2 || (p >= 59 && p <= 67) || p == 70 || (p >= 78 && p <= 80) || (p >= 86 && p <= 88) ||
         (p >= 94 && p <= 96) || (p >= 102 && p <= 104);
}

// Points off the sheet read as the empty cell, so a sample running past the sheet's edge simply
// holds no ink there.
uint32_t SheetPixel(const QImage& sheet, int32_t x, int32_t y) {
  return sheet.valid(x, y) ? (sheet.pixel(x, y) & 0x00FFFFFFu) : kEmptyCell;
}

struct TBox {
  int32_t top = -1, bottom = -1, left = -1, right = -1;
  bool Empty() const { return top < 0; }
};

// The box of the non-white pixels of a rows x columns area of the sheet.
TBox InkBox(const QImage& sheet, int32_t x0, int32_t y0, int32_t columns, int32_t rows) {
  // Coordinates are relative to (x0, y0). The first inked pixel seeds all four edges, and the box
  // stays Empty (top -1) when the area holds no ink.
  TBox box;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      if (SheetPixel(sheet, x0 + c, y0 + r) == kEmptyCell) continue;
      if (box.Empty()) box = {r, r, c, c};
      box.top = std::min(box.top, r);
      box.bottom = std::max(box.bottom, r);
      box.left = std::min(box.left, c);
      box.right = std::max(box.right, c);
    }
  return box;
}

// A decoration: the colour where the sprite is not white. Returns its box's top row.
int32_t ReadSprite(const QImage& sheet, int32_t x0, int32_t y0, int32_t columns, uint32_t colour,
                   TPatternMatrix& out) {
  const TBox box = InkBox(sheet, x0, y0, columns, kPenSampleRows);
  // An empty sprite leaves the matrix untouched and reports row 0, which puts the centre row at 4.
  if (box.Empty()) return 0;
  // The matrix is cropped to the ink box, so a sprite 3 wide and 5 high gives a 3 x 5 matrix
  // whatever the cell width.
  out.Resize(box.right - box.left + 1, box.bottom - box.top + 1);
  for (int32_t r = 0; r < out.height; ++r)
    for (int32_t c = 0; c < out.width; ++c)
      if (SheetPixel(sheet, x0 + box.left + c, y0 + box.top + r) != kEmptyCell) out.Set(r, c, colour);
  return box.top;
}

void ReadPatternArrows(const QImage& sheet, TPenPattern& pattern, uint32_t colour, int32_t patternArg) {
  // Any of the top four bits set makes the sprites black; otherwise they take the line colour.
  const uint32_t spriteColour = (static_cast<uint32_t>(patternArg) >> 28) != 0 ? kBlack : colour;
  const TPenCellOrigin cell = PatternCell(kSpriteCell);
  const int32_t p = pattern.number;
  const int32_t x0 = cell.x + SpriteOffset(p);
  const int32_t columns = p == 62 ? kWideSpriteWidth : kSpriteWidth;
  int32_t top = 0;
  if (pattern.hasStart) top = ReadSprite(sheet, x0, cell.y, columns, spriteColour, pattern.start);
  if (pattern.hasEnd) {
    const int32_t endX = p == 61 ? x0 + kSecondEndSpriteShift : x0;
    // When a pattern has both decorations, the end sprite's top row overwrites the start's, so the
    // centre row follows the end sprite.
    top = ReadSprite(sheet, endX, cell.y, columns, spriteColour, pattern.end);
  }
  // The body step that runs afterwards sets centreRow again: MakeSolidBody always does, and
  // ReadPatternBody does unless its sample holds no ink.
  pattern.centreRow = kCentreSampleRow - top;
}

void MakeSolidBody(TPenPattern& pattern, uint32_t colour) {
  const bool keepsColour = SolidBodyKeepsColour(pattern.number);
  // A body one row high and 55 columns long, every cell drawn: one pixel across the line before
  // scaling.
  pattern.body.Resize(kSolidBodyColumns, 1);
  for (int32_t c = 0; c < kSolidBodyColumns; ++c) pattern.body.Set(0, c, keepsColour ? colour : kBlack);
  pattern.centreRow = 0;
}

void ReadPatternBody(const QImage& sheet, TPenPattern& pattern, uint32_t colour, int32_t patternArg,
                     int32_t width) {
  const int32_t p = pattern.number;
  int32_t cellNumber = p;
  // From two pixels wide, styles 38 and 39 read their own wide cells instead of their usual ones.
  if (width >= 2 && p == 38) cellNumber = kWide38Cell;
  if (width >= 2 && p == 39) cellNumber = kWide39Cell;
  const TPenCellOrigin cell = PatternCell(cellNumber);
  const bool rail = IsRailSample(p);
  // Rail samples start two columns further right and are two columns narrower.
  const int32_t x0 = cell.x + (rail ? 2 : 0);
  const int32_t columns = rail ? kRailSampleColumns : kPenSampleColumns;
  const TBox box = InkBox(sheet, x0, cell.y, columns, kPenSampleRows);
  if (box.Empty()) return;  // nothing drawn: no body
  bool holdsRed = false;
  // The red check scans the whole sample area, not just the ink box.
  for (int32_t r = 0; r < kPenSampleRows && !holdsRed; ++r)
    for (int32_t c = 0; c < columns && !holdsRed; ++c) holdsRed = SheetPixel(sheet, x0 + c, cell.y + r) == kRed;
  // A negative argument (sign bit set) replaces the line colour with red or black, matching the
  // sample's marker.
  if (patternArg < 0) colour = holdsRed ? kRed : kBlack;
  pattern.centreRow = kCentreSampleRow - box.top;
  // The body is one period wide and as high as the ink. For example, period 15 with ink in rows 2
  // to 6 gives a 15 x 5 body.
  pattern.body.Resize(PenPatternPeriod(p), box.bottom - box.top + 1);
  const uint32_t marked = holdsRed ? kRed : kBlack;
  for (int32_t r = 0; r < pattern.body.height; ++r)
    for (int32_t c = 0; c < pattern.body.width && box.left + c < columns; ++c) {
      const uint32_t sampled = SheetPixel(sheet, x0 + box.left + c, cell.y + box.top + r);
      // Marker-coloured pixels become the line colour; other inks keep their own colour.
      if (sampled != kEmptyCell) pattern.body.Set(r, c, sampled == marked ? colour : sampled);
    }
}

}  // namespace

void TPatternMatrix::Resize(int32_t columns, int32_t rows) {
  width = columns;
  height = rows;
  // Every cell starts undrawn with the empty colour, discarding earlier contents.
  colours.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), kEmptyCell);
  mask.assign(colours.size(), 0);
}

void TPatternMatrix::Set(int32_t row, int32_t column, uint32_t colour) {
  const size_t i = static_cast<size_t>(row * width + column);
  colours[i] = colour;
  mask[i] = 1;
}

int32_t PenWidthToPixels(uint32_t pattern, int32_t width) {
  // Example: code 25 gives floor(1.5 + 0.5) = 2 pixels, and code 14 gives floor(0.9) = 0, which is
  // raised to 1.
  if (width > kWidestPixelPenCode) {
    // Tenths of a point plus 10: whole points, a fraction of a point one pixel.
    width = std::max(1, static_cast<int32_t>(std::floor((width - 10) * 0.1 + 0.5)));
  }
  constexpr int32_t kWidestPlainBody = 10;  // pixels
  // Only the style in the low 16 bits is checked. For example, a 12-pixel pen in a plain-body
  // style draws 1 pixel wide.
  if (width > kWidestPlainBody && InSolidSet(static_cast<int32_t>(pattern & 0xFFFF))) width = 1;
  return width;
}

bool SolidBodyKeepsColour(int32_t pattern) { return pattern == 2 || (pattern >= 59 && pattern <= 62); }

std::unique_ptr<TPenPattern> CreatePenPattern(const QImage& penStyleSheet, uint32_t colorRef, int32_t patternArg,
                                              int32_t width) {
  // The style is in the low 16 bits; the high bits only affect decoration and body colour.
  const int32_t p = static_cast<int32_t>(static_cast<uint32_t>(patternArg) & 0xFFFF);
  // Cell 119 and above hold the sprites and wide variants, not styles, so these numbers give no
  // pattern.
  if (p == 0 || p >= kSpriteCell || width <= 0) return nullptr;
  width = std::min(width, kWidestPatternPen);
  const uint32_t colour = SwapRedBlue(colorRef);
  auto pattern = std::make_unique<TPenPattern>();
  pattern->number = p;
  pattern->centreRow = kCentreSampleRow;
  pattern->hasStart = HasStartOnly(p) || HasBoth(p);
  pattern->hasEnd = HasEndOnly(p) || HasBoth(p);
  pattern->solidBody = InSolidSet(p) && !IsRailSample(p);
  // Decorations are read before the body, so the body step sets the final centre row.
  if (pattern->hasStart || pattern->hasEnd) ReadPatternArrows(penStyleSheet, *pattern, colour, patternArg);
  if (pattern->solidBody)
    MakeSolidBody(*pattern, colour);
  else
    ReadPatternBody(penStyleSheet, *pattern, colour, patternArg, width);
  // Scaling comes last and also scales centreRow, so it must see the row as read at one pixel.
  ScalePatternToWidth(*pattern, width);
  return pattern;
}

}  // namespace polvex
