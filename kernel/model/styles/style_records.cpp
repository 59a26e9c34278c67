/*
 * Holds the pure conversions behind style records: a symbol's kind from its name, a contrasting
 * colour, pen width codes, arrow patterns, and the two-way renumbering between fill patterns and
 * brush styles. None of them touches a layer.
 */
#include "kernel/model/styles/style_records.h"

#include <algorithm>

namespace polvex {

// "Символы MapInfo 3.0" in Windows-1251.
const char* const kMapInfoSymbolSetName = "\xD1\xE8\xEC\xE2\xEE\xEB\xFB MapInfo 3.0";

int32_t GetSymbolKind(const std::string& name) {
  if (name == kMapInfoSymbolSetName) return kSymbolKindMapInfo;
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) {
    std::string ext = name.substr(dot);
    // Only ASCII letters are upper-cased, so ".bmp", ".Bmp" and ".BMP" all count as bitmaps; a
    // name with no dot is a font.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; });
    if (ext == ".BMP") return kSymbolKindBitmap;
  }
  return kSymbolKindFont;
}

uint32_t ContrastColor(uint32_t color) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    if (((color >> shift) & 0xFF) < 127) out |= 0xFFu << shift;
  return out;
}

int32_t PenWidthOfPixels(int32_t pixels) {
  constexpr int32_t kWidestWholePoints = (kWidestPenCode - 10) / 10;
  if (pixels <= kWidestPixelPenCode) return pixels;
  // Wider widths are coded as tenths plus 10, so 12 gives 130; past kWidestWholePoints the code is
  // clamped to kWidestPenCode.
  return pixels > kWidestWholePoints ? kWidestPenCode : pixels * 10 + 10;
}

bool PenPatternHasArrows(uint32_t pattern) {
  const uint32_t p = pattern & 0xFFFF;
  return (p >= 59 && p <= 62) || (p >= 78 && p <= 80) || (p >= 86 && p <= 88) || (p >= 94 && p <= 96) ||
         (p >= 102 && p <= 104);
}

int32_t BrushPatternToStyle(int32_t pattern) {
  static constexpr int32_t kFirst[] = {1, 0, 2, 3, 5, 4, 6, 7};
  // Patterns 1 and 2 become styles 1 and 0, patterns 3 to 8 go through the table, and from 9 up
  // the style is four less; BrushStyleToPattern reverses this, for example pattern 12 to style 8
  // and back.
  if (pattern <= 2) return 2 - pattern;
  if (pattern <= 8) return kFirst[pattern - 1];
  return pattern - 4;
}

int32_t BrushStyleToPattern(int32_t style) {
  static constexpr int32_t kFirst[] = {2, 1, 3, 4, 6, 5, 7, 8};
  if (style <= 1) return 2 - style;
  if (style <= 7) return kFirst[style];
  return style + 4;
}

}  // namespace polvex
