// The line-style sample sheet: a body sample of eight rows for every line
// style, drawn to its period, the line-end sprites, and wide variants of two
// double dashes. Row 4 of a sample runs along the line. Red marks the pixels
// that take the line colour where a sample also has fixed colours.
#include <QImage>
#include <QVector>

#include <string>
#include <utility>
#include <vector>

#include "kernel/model/patterns/pen_period_table.h"
#include "kernel/model/patterns/pen_style_layout.h"
#include "tools/kernel_bitmaps/kernel_bitmap_art.h"

namespace kernel_bitmaps {

namespace {

using polvex::PatternCell;
using polvex::PenPatternPeriod;

// The sheet's 16 colours, by the letters the motifs below use.
constexpr std::pair<char, QRgb> kPalette[] = {
    {'.', 0xFFFFFFFF}, {'k', 0xFF000000}, {'r', 0xFFFF0000}, {'g', 0xFF808080},
    {'s', 0xFFC0C0C0}, {'b', 0xFF0000FF}, {'n', 0xFF000080}, {'e', 0xFF008000},
    {'o', 0xFF808000}, {'m', 0xFF800000}, {'p', 0xFF800080}, {'t', 0xFF008080},
    {'w', 0xFF804000}, {'a', 0xFFFF8000}, {'y', 0xFFFFFF00}, {'d', 0xFF004000}};

// Linear lookup in the palette. An unknown letter falls back to white, the same colour as '.', so
// it adds nothing visible on the white sheet.
QRgb Colour(char letter) {
  for (const auto& [key, rgb] : kPalette)
    if (key == letter) return rgb;
  return 0xFFFFFFFF;
}

// One row of a sample: its motif repeats every period columns.
struct MotifRow {
  // The sample row to paint, counted from the top of the cell.
  int row;
  std::string motif;
};
using Motif = std::vector<MotifRow>;

// A negative count gives an empty run, so a gap computed from a short period cannot make a string
// of negative length.
std::string Run(char c, int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), c); }

// A motif of one period: the given runs, then white up to the period.
std::string Period(int period, std::initializer_list<std::pair<char, int>> runs) {
  std::string out;
  for (const auto& [c, n] : runs) out += Run(c, n);
  // Pads with white and also cuts runs that overrun, so every motif is exactly one period long.
  // For example, period 6 with runs k4, .3, k1 gives "kkkk..": one dot and the final k are cut.
  out.resize(static_cast<size_t>(period), '.');
  return out;
}

// Dashes of a single row, five shapes taking turns over the pattern numbers.
std::string DashMotif(int p, int period) {
  const int half = period / 2;
  // Shapes go by p % 5. Consecutive pattern numbers therefore cycle through long dash, half dash,
  // dash-dot, dash-dot-dot and dash with a short second dash.
  switch (p % 5) {
    // Two thirds of the period, rounded: period 12 gives (24 + 2) / 3 = 8 black and 4 white.
    case 0: return Period(period, {{'k', (period * 2 + 2) / 3}});
    case 1: return Period(period, {{'k', half}});
    case 2: {
      // Centres one dot in the space after the half-period dash: period 12 gives half 6 and gap
      // (12 - 6 - 1) / 2 = 2, so "kkkkkk..k...".
      const int gap = (period - half - 1) / 2;
      return Period(period, {{'k', half}, {'.', gap}, {'k', 1}});
    }
    case 3: {
      // Period 12 gives gap (12 - 6 - 2) / 3 = 1, so "kkkkkk.k.k..".
      const int gap = (period - half - 2) / 3;
      return Period(period, {{'k', half}, {'.', gap}, {'k', 1}, {'.', gap}, {'k', 1}});
    }
    default: {
      // Both sizes are at least 1, so short periods still show a gap and a second dash. Period 12
      // gives gap 1 and second 2: "kkkkkk.kk...".
      const int gap = period / 8 > 0 ? period / 8 : 1;
      const int second = period / 6 > 0 ? period / 6 : 1;
      return Period(period, {{'k', half}, {'.', gap}, {'k', second}});
    }
  }
}

// DrawMotif repeats every motif across the sample, so one period of a colour makes a continuous
// line.
std::string Solid(int period, char c = 'k') { return Run(c, period); }

// Small figures of nine columns strung along a line, for the period-9 styles.
Motif SymbolLine(int index) {
  // Each figure has five rows, painted on sample rows 2 to 6, so tile row 2 lies on row 4 along
  // the line.
  static const std::vector<std::vector<std::string>> kTiles = {
      {"...k.....", "...k.....", ".kkkkk...", "...k.....", "...k....."},
      {"..kkk....", ".k...k...", ".k...k...", ".k...k...", "..kkk...."},
      {"...k.....", "...k.....", "...k.....", ".........", "........."},
      {".........", ".........", ".........", "...k.....", "...k....."},
      {".k...k...", "..k.k....", "...k.....", "..k.k....", ".k...k..."},
      {"...k.....", "..kkk....", ".kkkkk...", ".........", "........."},
      {".........", ".........", ".kkkkk...", "..kkk....", "...k....."},
      {".kkkk....", ".k..k....", ".k..k....", ".kkkk....", "........."},
      {"...k.....", "..k.k....", ".k...k...", "..k.k....", "...k....."},
      {"..k......", ".........", ".........", ".........", "..k......"},
  };
  // Indexes 0 to 9 pick a figure directly; 10 to 19 reuse the same figures in their coloured form.
  const std::vector<std::string>& tile = kTiles[static_cast<size_t>(index) % kTiles.size()];
  // Every other style of a group draws the figures in the line colour on a
  // fixed-colour line; the rest are black on black.
  const bool coloured = index >= static_cast<int>(kTiles.size());
  Motif motif;
  for (size_t r = 0; r < tile.size(); ++r) {
    std::string row = tile[r];
    for (char& c : row)
      if (c == 'k' && coloured) c = 'r';
    // Tile row 2 lies on the line, so its blanks are filled. They become grey in coloured styles
    // and black otherwise, which keeps the line unbroken through the figure.
    if (r == 2) {
      for (char& c : row)
        if (c == '.') c = coloured ? 'g' : 'k';
    }
    motif.push_back({static_cast<int>(r) + 2, row});
  }
  return motif;
}

// Rails sit on rows 2 and 6 with ties on rows 3 to 5. Style 64 paints the rails in the line
// colour, 65 paints the ties grey, 66 draws two rails on rows 3 and 5 without ties, and the
// remaining style uses one-pixel ties.
Motif RailMotif(int p, int period) {
  const std::string rail = Solid(period);
  const std::string ties = Period(period, {{'k', 2}});
  switch (p) {
    case 63: return {{2, rail}, {3, ties}, {4, ties}, {5, ties}, {6, rail}};
    case 64: return {{2, Solid(period, 'r')}, {3, ties}, {4, ties}, {5, ties}, {6, Solid(period, 'r')}};
    case 65: return {{2, rail}, {3, Period(period, {{'g', 2}})}, {4, Period(period, {{'g', 2}})},
                     {5, Period(period, {{'g', 2}})}, {6, rail}};
    case 66: return {{3, rail}, {5, rail}};
    default: return {{2, rail}, {3, Period(period, {{'k', 1}})}, {4, Period(period, {{'k', 1}})},
                     {5, Period(period, {{'k', 1}})}, {6, rail}};
  }
}

// The multi-row and coloured styles; single dashes are made by DashMotif.
Motif StyleMotif(int p) {
  // The wide variants are read with the period of the style they stand for.
  const int period = PenPatternPeriod(p == polvex::kWide39Cell ? 39 : p == polvex::kWide38Cell ? 38 : p);
  switch (p) {
    case 1: return {};
    // These styles draw a single solid row along the line.
    case 2: case 59: case 60: case 61: case 62: case 70:
    case 78: case 79: case 80: case 86: case 87: case 88:
    case 94: case 95: case 96: case 102: case 103: case 104: return {{4, Solid(period)}};
    // Styles 36 to 39 are double lines on rows 3 and 5, solid or dashed.
    case 36: return {{3, Solid(period)}, {5, Solid(period)}};
    case 37: return {{3, Solid(period)}, {5, Period(period, {{'k', 8}})}};
    case 38: return {{3, Period(period, {{'k', 20}})}, {5, Period(period, {{'k', 20}})}};
    case 39: return {{3, Period(period, {{'k', 14}, {'.', 4}, {'k', 2}})}, {5, Period(period, {{'k', 14}, {'.', 4}, {'k', 2}})}};
    case 40: return {{2, Period(period, {{'.', 20}, {'k', 2}})}, {4, Period(period, {{'k', 16}})},
                     {6, Period(period, {{'.', 20}, {'k', 2}})}};
    case 52: return {{2, Period(period, {{'k', 1}})}, {3, Period(period, {{'k', 1}})}, {4, Solid(period)}};
    case 53: return {{4, Solid(period)}, {5, Period(period, {{'k', 1}})}, {6, Period(period, {{'k', 1}})}};
    case 54: return {{3, Period(period, {{'k', 1}})}, {4, Solid(period)}, {5, Period(period, {{'k', 1}})}};
    case 55: return {{3, Solid(period)}, {4, Period(period, {{'k', 1}})}, {5, Solid(period)}};
    case 56: return {{3, Period(period, {{'.', 22}, {'k', 3}})}, {4, Period(period, {{'k', 18}, {'.', 3}, {'k', 1}, {'.', 1}, {'k', 1}})},
                     {5, Period(period, {{'.', 22}, {'k', 3}})}};
    case 57: return {{3, Period(period, {{'k', 2}})}, {5, Period(period, {{'.', 5}, {'k', 2}})}};
    case 58: return {{3, Period(period, {{'.', 3}, {'k', 4}})}, {4, Period(period, {{'.', 2}, {'k', 1}, {'.', 4}, {'k', 1}})},
                     {5, Period(period, {{'k', 2}, {'.', 6}, {'k', 2}})}};
    // Only 63 to 67 reach RailMotif, so its default case serves style 67 alone.
    case 63: case 64: case 65: case 66: case 67: return RailMotif(p, period);
    case 68: return {{3, Solid(period)}, {4, Period(period, {{'.', 3}, {'k', 8}})}, {5, Solid(period)}};
    case 69: return {{2, Solid(period)}, {3, Period(period, {{'k', 1}, {'.', 8}, {'k', 1}})}, {4, Solid(period)},
                     {5, Period(period, {{'k', 1}, {'.', 8}, {'k', 1}})}, {6, Solid(period)}};
    case 71: return {{4, Solid(period, 'r')}, {6, Period(period, {{'g', 2}, {'.', 6}, {'g', 2}, {'.', 6}})}};
    case 72: return {{2, Period(period, {{'k', 1}})}, {3, Period(period, {{'k', 1}})}, {4, Solid(period, 'r')}};
    case 73: return {{4, Solid(period, 'r')}, {6, Period(period, {{'b', 12}})}};
    case 74: return {{3, Solid(period, 'e')}, {4, Solid(period, 'r')}, {5, Solid(period, 'e')}};
    case 75: return {{2, Period(period, {{'.', 10}, {'k', 1}})}, {3, Period(period, {{'.', 10}, {'k', 1}})},
                     {4, Solid(period, 'r')}, {5, Period(period, {{'k', 1}})}, {6, Period(period, {{'k', 1}})}};
    case 76: return {{3, Period(period, {{'.', 30}, {'t', 3}, {'.', 6}, {'t', 3}})},
                     {4, Period(period, {{'r', 24}, {'.', 3}, {'r', 3}, {'.', 3}, {'r', 3}, {'.', 3}, {'r', 3}})},
                     {5, Period(period, {{'.', 30}, {'t', 3}, {'.', 6}, {'t', 3}})}};
    case 77: return {{3, Period(period, {{'r', 12}, {'p', 12}})}, {4, Solid(period, 'r')}, {5, Period(period, {{'p', 12}, {'r', 12}})}};
    case 110: return {{2, Period(period, {{'.', 3}, {'k', 3}})}, {3, Period(period, {{'.', 2}, {'k', 1}, {'.', 3}, {'k', 1}})},
                      {4, Solid(period)}};
    case 111: return {{3, Period(period, {{'.', 4}, {'k', 2}})}, {4, Period(period, {{'.', 2}, {'k', 2}, {'.', 2}, {'k', 2}})},
                      {5, Period(period, {{'k', 2}, {'.', 6}, {'k', 2}})}};
    case 112: return {{3, Period(period, {{'.', 1}, {'k', 4}})}, {4, Period(period, {{'k', 1}, {'.', 4}, {'k', 2}, {'.', 4}, {'k', 1}})},
                      {5, Period(period, {{'.', 7}, {'k', 4}})}};
    case 113: return {{3, Period(period, {{'k', 4}})}, {4, Solid(period)}, {5, Period(period, {{'.', 4}, {'k', 4}})}};
    case 114: return {{2, Period(period, {{'.', 8}, {'k', 1}})}, {3, Period(period, {{'.', 9}, {'k', 1}})},
                      {4, Solid(period)}, {5, Period(period, {{'.', 9}, {'k', 1}})}, {6, Period(period, {{'.', 8}, {'k', 1}})}};
    case 115: return {{2, Period(period, {{'k', 1}, {'.', 2}, {'k', 1}})}, {3, Period(period, {{'k', 1}, {'.', 2}, {'k', 1}})},
                      {4, Solid(period)}};
    case 116: return {{2, Period(period, {{'.', 14}, {'k', 5}})}, {3, Period(period, {{'.', 16}, {'k', 1}})},
                      {4, Period(period, {{'.', 16}, {'k', 1}}).replace(0, 12, Run('k', 12))}};
    case 117: return {{3, Period(period, {{'.', 4}, {'k', 1}})}, {4, Period(period, {{'.', 2}, {'k', 5}})},
                      {5, Period(period, {{'.', 4}, {'k', 1}})}};
    case 118: return {{2, Period(period, {{'k', 2}})}, {4, Period(period, {{'.', 3}, {'k', 2}})}, {6, Period(period, {{'.', 6}, {'k', 2}})}};
    case polvex::kWide39Cell:
      return {{2, Period(period, {{'k', 14}, {'.', 4}, {'k', 2}})}, {3, Period(period, {{'k', 14}, {'.', 4}, {'k', 2}})},
              {5, Period(period, {{'k', 14}, {'.', 4}, {'k', 2}})}, {6, Period(period, {{'k', 14}, {'.', 4}, {'k', 2}})}};
    case polvex::kWide38Cell:
      return {{2, Period(period, {{'k', 20}})}, {3, Period(period, {{'k', 20}})},
              {5, Period(period, {{'k', 20}})}, {6, Period(period, {{'k', 20}})}};
    default: break;
  }
  // The groups go to figure indexes 0 to 4, 5 to 9, 10 to 14 and 15 to 19. For example, p = 97
  // gives group 2 and index 10, the first coloured figure, so the first two groups are black and
  // the last two coloured.
  if (p >= 81 && p <= 109) {
    // Four groups of five: 81-85, 89-93, 97-101, 105-109.
    const int group = (p - 81) / 8;
    return SymbolLine(group * 5 + (p - 81) % 8);
  }
  // Any style not handled above becomes a single dash on row 4.
  return {{4, DashMotif(p, period)}};
}

// Rail samples start two columns in and use their own width. Each row's motif wraps by modulo
// across the whole sample width, and '.' pixels are skipped so the white background stays.
void DrawMotif(QImage& sheet, int p, const Motif& motif) {
  const polvex::TPenCellOrigin cell = PatternCell(p);
  const bool rail = polvex::IsRailSample(p);
  const int left = cell.x + (rail ? 2 : 0);
  const int columns = rail ? polvex::kRailSampleColumns : polvex::kPenSampleColumns;
  for (const MotifRow& row : motif) {
    // Guards against a modulo by zero on an empty motif.
    if (row.motif.empty()) continue;
    for (int x = 0; x < columns; ++x) {
      const char c = row.motif[static_cast<size_t>(x) % row.motif.size()];
      if (c != '.') sheet.setPixel(left + x, cell.y + row.row, Colour(c));
    }
  }
}

// Line-end sprites: arrow heads and tails, bars, dots, squares and a ring,
// seven rows high around the sprite's row 3.
void DrawSprites(QImage& sheet) {
  const polvex::TPenCellOrigin cell = PatternCell(polvex::kSpriteCell);
  // Sprites are painted from the top row of the sprite cell, each at the offset for its style;
  // only pixels other than '.' are set.
  auto draw = [&](int offset, const std::vector<std::string>& rows) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c] != '.') sheet.setPixel(cell.x + offset + static_cast<int>(c), cell.y + static_cast<int>(r), Colour(rows[r][c]));
  };
  draw(polvex::SpriteOffset(78), {"kk...", "kk...", "kk...", "kk...", "kk...", "kk...", "kk..."});
  draw(polvex::SpriteOffset(86), {".....", ".kkk.", "kkkkk", "kkkkk", "kkkkk", ".kkk.", "....."});
  draw(polvex::SpriteOffset(94), {".....", "kkkk.", "kkkk.", "kkkk.", "kkkk.", ".....", "....."});
  draw(polvex::SpriteOffset(102), {"..k..", ".kkk.", "kkkkk", ".kkk.", "..k..", ".....", "....."});
  // Styles 60 and 59 are mirror images: the first triangle points left, the second right.
  draw(polvex::SpriteOffset(60), {"....k", "...kk", "..kkk", ".kkkk", "..kkk", "...kk", "....k"});
  draw(polvex::SpriteOffset(59), {"k....", "kk...", "kkk..", "kkkk.", "kkk..", "kk...", "k...."});
  // The ring is eight columns wide, unlike the five-column sprites above.
  draw(polvex::SpriteOffset(62), {"..kkk...", ".k...k..", "k.....k.", "k.....k.", "k.....k.", ".k...k..", "..kkk..."});
}

}  // namespace

QImage DrawPenStyleSheet() {
  QImage sheet(polvex::kPenStyleSheetWidth, polvex::kPenStyleSheetHeight, QImage::Format_RGB32);
  sheet.fill(Colour('.'));
  // Style 1 yields an empty motif and so leaves its cell white. The sprite cell is skipped here
  // because DrawSprites fills it afterwards.
  for (int p = 1; p <= polvex::kWide38Cell; ++p)
    if (p != polvex::kSpriteCell) DrawMotif(sheet, p, StyleMotif(p));
  DrawSprites(sheet);
  QVector<QRgb> table;
  for (const auto& entry : kPalette) table.push_back(entry.second);
  // Every pixel was painted with a palette colour, so converting with exactly these 16 entries and
  // no dithering maps each pixel to its own entry.
  return sheet.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace kernel_bitmaps
