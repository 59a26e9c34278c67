#pragma once
// Where the fill-pattern sheets keep the cell of each brush style (the
// kernel's numbering): "MASKS" holds 8 x 8 cells for styles below 68,
// "MASKS1632" cells on a 32-pixel grid for the others, a 16-pixel pattern in
// the top-left of its square for a few. Shared by the pattern bitmaps and the
// sheets' generator.
#include <cstdint>

namespace polvex {

inline constexpr int32_t kMasksWidth = 64;
inline constexpr int32_t kMasksHeight = 72;
inline constexpr int32_t kMasks1632Width = 256;
inline constexpr int32_t kMasks1632Height = 416;
inline constexpr int32_t kFillCellsPerRow = 8;
inline constexpr int32_t kSmallFillCell = 8;
inline constexpr int32_t kLargeFillGrid = 32;
inline constexpr int32_t kFirstLargeFillStyle = 68;

struct TFillCell {
  bool large;    // in "MASKS1632"
  int32_t x;     // top-left pixel in its sheet
  int32_t y;
  int32_t size;  // 8, 16 or 32
};

constexpr int32_t LargeFillCellIndex(int32_t style) { return style == 68 ? 102 : style == 69 ? 103 : style - 70; }

constexpr int32_t LargeFillCellSize(int32_t style) {
  return (style == 68 || style == 69 || style == 114 || style == 137 || style == 153 || style == 154) ? 16 : 32;
}

// The cell of a style from 0 up; whether it lies inside its sheet is for the caller to check.
constexpr TFillCell FillCell(int32_t style) {
  if (style < kFirstLargeFillStyle)
    return {false, kSmallFillCell * (style % kFillCellsPerRow), kSmallFillCell * (style / kFillCellsPerRow),
            kSmallFillCell};
  const int32_t cell = LargeFillCellIndex(style);
  return {true, kLargeFillGrid * (cell % kFillCellsPerRow), kLargeFillGrid * (cell / kFillCellsPerRow),
          LargeFillCellSize(style)};
}

constexpr bool FillCellInSheet(const TFillCell& cell) {
  const int32_t w = cell.large ? kMasks1632Width : kMasksWidth;
  const int32_t h = cell.large ? kMasks1632Height : kMasksHeight;
  return cell.x >= 0 && cell.y >= 0 && cell.x + cell.size <= w && cell.y + cell.size <= h;
}

}  // namespace polvex
