#pragma once
// Where the line-style sample sheet "PENSTYLE" keeps each pattern's sample and
// the line-end sprites. Shared by the pattern maker and the sheet's generator.
#include <cstdint>

namespace polvex {

inline constexpr int32_t kPenStyleSheetWidth = 281;
inline constexpr int32_t kPenStyleSheetHeight = 351;
inline constexpr int32_t kPenStyleCellWidth = 71;
inline constexpr int32_t kPenStyleCellHeight = 11;
inline constexpr int32_t kPenStyleCellsPerRow = 4;
inline constexpr int32_t kPenSampleRows = 8;
inline constexpr int32_t kPenSampleColumns = 60;
inline constexpr int32_t kRailSampleColumns = 58;  // patterns 63 to 67, two columns further right
inline constexpr int32_t kSpriteCell = 119;        // the line-end sprites
inline constexpr int32_t kWide39Cell = 120;        // wide variants of patterns 39 and 38
inline constexpr int32_t kWide38Cell = 121;
inline constexpr int32_t kSpriteWidth = 5;
inline constexpr int32_t kWideSpriteWidth = 8;  // pattern 62's
inline constexpr int32_t kSecondEndSpriteShift = 7;  // pattern 61's end sprite, right of its start sprite

struct TPenCellOrigin {
  int32_t x;
  int32_t y;
};

// The top-left pixel of the sample in cell p (1 to 121).
constexpr TPenCellOrigin PatternCell(int32_t p) {
  return {kPenStyleCellWidth * ((p - 1) % kPenStyleCellsPerRow) + 6, kPenStyleCellHeight * ((p - 1) / kPenStyleCellsPerRow) + 1};
}

constexpr bool IsRailSample(int32_t p) { return p >= 63 && p <= 67; }

// Columns right of the sprite cell's origin where a decorated pattern's sprite
// starts; -1 for a pattern without decorations.
constexpr int32_t SpriteOffset(int32_t p) {
  if (p >= 78 && p <= 80) return 1;
  if (p >= 86 && p <= 88) return 8;
  if (p >= 94 && p <= 96) return 15;
  if (p >= 102 && p <= 104) return 22;
  if (p == 60 || p == 61) return 29;
  if (p == 59) return 36;
  if (p == 62) return 43;
  return -1;
}

}  // namespace polvex
