// Enlarging and shrinking pattern matrices for the pen width.
#include "kernel/model/patterns/pen_pattern_scaling.h"

#include <algorithm>

namespace polvex {

namespace {

// From this width on, the body is rescaled by a real factor instead of being enlarged by whole
// pixels.
constexpr int32_t kFirstRealScaledWidth = 10;

// Rail-like styles are enlarged row by row in WriteMatrixIn; every other style is replicated in
// blocks.
bool IsRailLike(int32_t p) { return (p >= 63 && p <= 69) || (p >= 72 && p <= 77); }

// Each cell becomes a w x w block.
TPatternMatrix Replicate(const TPatternMatrix& source, int32_t w) {
  // Example: a 15 x 3 body at w = 3 becomes 45 x 9. Undrawn cells stay undrawn.
  TPatternMatrix out;
  out.Resize(source.width * w, source.height * w);
  for (int32_t r = 0; r < source.height; ++r)
    for (int32_t c = 0; c < source.width; ++c) {
      if (!source.Drawn(r, c)) continue;
      for (int32_t i = 0; i < w; ++i)
        for (int32_t j = 0; j < w; ++j) out.Set(r * w + i, c * w + j, source.At(r, c));
    }
  return out;
}

// Copies one source row into `height` destination rows from `row`, each cell
// `w` columns wide; an undrawn cell becomes a drawn white one when asked.
void WriteRow(const TPatternMatrix& source, int32_t sourceRow, TPatternMatrix& out, int32_t row, int32_t height,
              int32_t w, bool fillWhite) {
  for (int32_t c = 0; c < source.width; ++c) {
    const bool drawn = source.Drawn(sourceRow, c);
    // Writes that would fall outside the matrix are dropped. This matters because the output can
    // be sized taller than the rows actually written.
    if (!drawn && !fillWhite) continue;
    const uint32_t colour = drawn ? source.At(sourceRow, c) : kEmptyCell;
    for (int32_t i = 0; i < height; ++i)
      for (int32_t j = 0; j < w; ++j)
        if (row + i < out.height && c * w + j < out.width) out.Set(row + i, c * w + j, colour);
  }
}

}  // namespace

TPatternMatrix WriteMatrixIn(const TPatternMatrix& body, int32_t number, int32_t w) {
  if (!IsRailLike(number)) return Replicate(body, w);
  TPatternMatrix out;
  // The output is sized as if every row were thick, so when there are thin rows the bottom rows
  // stay undrawn.
  out.Resize(body.width * w, body.height * w);
  // Rows alternate between thin rows (one pixel high) and thick rows (w high).
  bool thick = false;
  int32_t row = 0;
  for (int32_t r = 0; r < body.height; ++r) {
    // Style 72 never fills its gaps with white, and style 69 does so only on thick rows. The other
    // rail-like styles fill them on every row.
    const bool fillWhite = number != 72 && !(number == 69 && !thick);
    const int32_t height = thick ? w : 1;
    WriteRow(body, r, out, row, height, w, fillWhite);
    row += height;
    // Style 69 keeps thin rows until four output rows are written, then stays thick; the others
    // alternate, starting thin. Example: three rows at w = 3 fill row 0, rows 1 to 3, and row 4,
    // leaving rows 5 to 8 empty.
    thick = number == 69 ? row >= 4 : !thick;
  }
  return out;
}

TPatternMatrix ScalePatternReal(const TPatternMatrix& body, double s) {
  TPatternMatrix out;
  // Truncation drops fractions, so a 15 x 5 body at s = 1.2 becomes 18 x 6. A factor of 0 still
  // leaves a 1 x 1 matrix.
  out.Resize(std::max(static_cast<int32_t>(body.width * s), 1), std::max(static_cast<int32_t>(body.height * s), 1));
  for (int32_t r = 0; r < body.height; ++r)
    for (int32_t c = 0; c < body.width; ++c) {
      if (!body.Drawn(r, c)) continue;
      // Cells are moved, not spread. Above 1, some target rows and columns stay empty; below 1,
      // several source cells land on one target and the last one written wins.
      const int32_t toRow = static_cast<int32_t>(r * s), toColumn = static_cast<int32_t>(c * s);
      if (toRow < out.height && toColumn < out.width) out.Set(toRow, toColumn, body.At(r, c));
    }
  return out;
}

void ScalePatternToWidth(TPenPattern& pattern, int32_t width) {
  if (width >= kFirstRealScaledWidth) {
    // Example: width 20 gives s = 1.2, width 15 gives 0.6, and width 10 gives 0.
    const double s = (width * 0.1 - 1.0) * 1.2;
    pattern.scale = 1;
    if (pattern.HasBody()) pattern.body = ScalePatternReal(pattern.body, s);
    // The centre row is kept inside the rescaled body and becomes 0 without a body. Decorations
    // keep their one-pixel size on this path.
    pattern.centreRow = std::min(static_cast<int32_t>(pattern.centreRow * s), std::max(pattern.Rows() - 1, 0));
    return;
  }
  pattern.scale = width;
  // Width 1 leaves everything as read.
  if (width == 1) return;
  if (pattern.start.width > 0) pattern.start = Replicate(pattern.start, width);
  if (pattern.end.width > 0) pattern.end = Replicate(pattern.end, width);
  if (pattern.HasBody()) pattern.body = WriteMatrixIn(pattern.body, pattern.number, width);
  // The decorations, body and centre row all grow by the same factor, so the decorations stay
  // aligned with the body.
  pattern.centreRow *= width;
}

void MergePenPatterns(TPenPattern& a, const TPenPattern& b) {
  if (!b.HasBody()) return;
  if (!a.HasBody()) {
    a.body = b.body;
    a.centreRow = b.centreRow;
    return;
  }
  // Rows are aligned on the centre rows. Example: a with centre 2 of 5 rows and b with centre 1 of
  // 3 rows give 2 rows above and 3 below, 5 rows in all, centre 2.
  const int32_t above = std::max(a.centreRow, b.centreRow);
  const int32_t below = std::max(a.Rows() - a.centreRow, b.Rows() - b.centreRow);
  // The merged period is the longer one; the shorter pattern repeats across it through the modulo.
  const int32_t period = std::max(a.Period(), b.Period());
  TPatternMatrix merged;
  merged.Resize(period, above + below);
  for (int32_t r = 0; r < merged.height; ++r)
    for (int32_t c = 0; c < period; ++c) {
      const int32_t ra = r - above + a.centreRow, rb = r - above + b.centreRow;
      const bool inA = ra >= 0 && ra < a.Rows() && a.body.Drawn(ra, c % a.Period());
      const bool inB = rb >= 0 && rb < b.Rows() && b.body.Drawn(rb, c % b.Period());
      // Where both draw, the colour is b XOR the complement of a, kept to 24 bits.
      if (inA && inB)
        merged.Set(r, c, (b.body.At(rb, c % b.Period()) ^ ~a.body.At(ra, c % a.Period())) & 0x00FFFFFFu);
      else if (inA)
        merged.Set(r, c, a.body.At(ra, c % a.Period()));
      else if (inB)
        merged.Set(r, c, b.body.At(rb, c % b.Period()));
    }
  a.body = std::move(merged);
  a.centreRow = above;
}

}  // namespace polvex
