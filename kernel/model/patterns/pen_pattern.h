#pragma once
// Pattern records of the MapInfo line styles: a colour matrix with one column
// per pixel along the line and one row per pixel across it, and the matrices
// of the line-end decorations, made from the line-style sample sheet.
#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace polvex {

// Colours are pixel values 0x00RRGGBB; a cell is drawn where its mask is 1.
struct TPatternMatrix {
  int32_t width = 0;   // columns
  int32_t height = 0;  // rows
  std::vector<uint32_t> colours;
  std::vector<uint8_t> mask;

  void Resize(int32_t columns, int32_t rows);
  bool Drawn(int32_t row, int32_t column) const { return mask[static_cast<size_t>(row * width + column)] != 0; }
  uint32_t At(int32_t row, int32_t column) const { return colours[static_cast<size_t>(row * width + column)]; }
  void Set(int32_t row, int32_t column, uint32_t colour);
};

struct TPenPattern {
  int32_t number = 0;  // MapInfo line pattern 1 to 118
  int32_t scale = 1;   // the integer factor applied (the width for widths 1 to 9)
  int32_t centreRow = 0;
  bool hasStart = false;
  bool hasEnd = false;
  bool solidBody = false;
  TPatternMatrix body;  // columns = the period; empty when the pattern has no body
  TPatternMatrix start;
  TPatternMatrix end;

  bool HasBody() const { return body.width > 0 && body.height > 0; }
  int32_t Period() const { return body.width; }
  int32_t Rows() const { return body.height; }
};

inline constexpr uint32_t kEmptyCell = 0x00FFFFFF;
// The widest pattern made: the pixel width of a layer's widest pen (2047).
inline constexpr int32_t kWidestPatternPen = 204;

// MapInfo pen width codes up to this one are pixels; above it they are tenths
// of a point plus 10 (11 is 0.1 point, 20 one point).
inline constexpr int32_t kWidestPixelPenCode = 10;
// The widest pen width code a MapInfo table holds (203.7 points).
inline constexpr int32_t kWidestPenCode = 2047;

// A MapInfo pen width code in pixels: pixel codes stay; a width in points draws
// floor(points + 0.5) pixels, at least 1; above 10 pixels it becomes 1 for the
// styles drawn with a plain body.
int32_t PenWidthToPixels(uint32_t pattern, int32_t width);

// Whether the plain body of an arrow or solid style keeps the line's colour
// (styles 2 and 59 to 62); the other plain bodies are drawn black.
bool SolidBodyKeepsColour(int32_t pattern);

// The pattern for a colour reference, a pattern argument (style in the low 16
// bits; bits 28 to 31 make decorations black; the sign bit draws the body in
// red or black) and a pixel width. Null for patterns 0 and 119 up and for a
// width of 0 or below. Wider pens than kWidestPatternPen are made at that width.
std::unique_ptr<TPenPattern> CreatePenPattern(const QImage& penStyleSheet, uint32_t colorRef, int32_t patternArg,
                                              int32_t width);

// Lays b over a along their centre rows: a cell drawn by one takes its colour,
// a cell drawn by both b's colour XOR the complement of a's.
void MergePenPatterns(TPenPattern& a, const TPenPattern& b);

}  // namespace polvex
