/*
 * Draws point symbols as one character of a font on a platform canvas. SelectSymbolFont sets the
 * canvas font from the symbol record. TGlyphOnCanvas asks SymbolGlyph for the text and for a
 * substitute family, puts that family on the canvas font while the character is measured and
 * drawn, and restores the face when it leaves scope. DrawFontSymbol centres the character on the
 * point, writes four diagonal copies in the outline colour first when an outline bit is set, and
 * sends turned symbols through DrawSymbolText. FontSymbolExtent measures with the same setup.
 */
#include "kernel/model/symbols/font_symbols.h"

#include <algorithm>
#include <array>
#include <utility>

#include "kernel/model/geometry/geometry.h"
#include "kernel/model/symbols/symbol_charset.h"
#include "kernel/model/drawing/text_draw.h"
#include "platform/cp1251.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

constexpr platform::TColorRef kWhite = 0x00FFFFFF;
constexpr platform::TColorRef kBlack = 0x00000000;
constexpr std::array<std::pair<int, int>, 4> kOutlineOffsets = {{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};

using platform::TruncToInt;

// The symbol's character and its extent; the canvas font takes the face that
// has the character for as long as this lives, and its own face back after.
class TGlyphOnCanvas {
 public:
  // Members initialise in declaration order, so ownFace_ saves the face before it changes, and the
  // glyph is chosen for the symbol's own face.
  TGlyphOnCanvas(platform::Canvas& canvas, int32_t code)
      : font_(canvas.Font()), ownFace_(font_.name), glyph_(SymbolGlyph(font_.name, code, platform::ToQFont(font_))) {
    if (!glyph_.family.isEmpty()) font_.name = glyph_.family;
    width = canvas.TextWidth(glyph_.text);
    height = canvas.TextHeight(glyph_.text);
  }
  ~TGlyphOnCanvas() { font_.name = ownFace_; }
  TGlyphOnCanvas(const TGlyphOnCanvas&) = delete;
  TGlyphOnCanvas& operator=(const TGlyphOnCanvas&) = delete;
  const QString& Text() const { return glyph_.text; }

  // Both extents are measured with the substitute family, if any, already in place.
  int width = 0, height = 0;

 private:
  platform::GdiFont& font_;
  QString ownFace_;
  TSymbolGlyph glyph_;
};

bool HasCharacterCode(const TIdSymb& symbol) { return symbol.number > 0 && symbol.number <= 0xFFFF; }

void SelectSymbolFont(platform::Canvas& canvas, const TIdSymb& symbol, double relSymbolSize) {
  platform::GdiFont& font = canvas.Font();
  font.style = symbol.style & kFontStyleMask;
  // The size is cut to whole points before conversion: 10 at 0.75 gives 7.5, written as 7.
  font.height = PointsToFontHeight(TruncToInt(symbol.size * relSymbolSize));
  font.name = platform::FromCp1251(symbol.name);
  font.angle = 0;
  canvas.Brush().pattern = QImage();
  canvas.Brush().style = platform::BrushStyle::Clear;
}

}  // namespace

QSize FontSymbolExtent(platform::Canvas& canvas, const TIdSymb& symbol, double relSymbolSize) {
  if (!HasCharacterCode(symbol)) return {};
  SelectSymbolFont(canvas, symbol, relSymbolSize);
  const TGlyphOnCanvas glyph(canvas, symbol.number);
  // Negative extents are reported as zero.
  return {std::max(glyph.width, 0), std::max(glyph.height, 0)};
}

void DrawFontSymbol(platform::Canvas& canvas, const TIdSymb& symbol, double relSymbolSize, int x, int y, double angle,
                    bool keepFont) {
  if (!HasCharacterCode(symbol)) return;
  if (!keepFont) SelectSymbolFont(canvas, symbol, relSymbolSize);
  platform::GdiFont& font = canvas.Font();
  const TGlyphOnCanvas glyph(canvas, symbol.number);
  const QString& text = glyph.Text();
  const int cx = glyph.width, cy = glyph.height;
  if (cx <= 0 || cy <= 0) return;
  // Half extents put the centre of the cell on the point: a 13×20 cell gives offsets -6 and -10.
  const int ox = -cx / 2, oy = -cy / 2;
  const bool outline = (symbol.style & (kSymbolBlackOutline | kSymbolWhiteOutline)) != 0;
  const platform::TColorRef outlineColor = (symbol.style & kSymbolWhiteOutline) ? kWhite : kBlack;
  if (angle == 0) {
    // The character cell is the text's rectangle: writing at its corner covers the same pixels.
    if (outline) {
      font.color = outlineColor;
      // The outline copies come first, so the character in its own colour lands on top of them.
      for (const auto& [dx, dy] : kOutlineOffsets) WriteText(canvas, x + ox + dx, y + oy + dy, text);
    }
    font.color = symbol.color;
    WriteText(canvas, x + ox, y + oy, text);
    return;
  }
  int cornerX = x + ox, cornerY = y + oy;
  // The cell corner is turned about the point by the negated angle, cut to whole degrees: 45.7
  // becomes 45.
  RotatePointDeg(x, y, cornerX, cornerY, TruncToInt(-angle));
  // Read while TGlyphOnCanvas is alive, so this is the substitute family when SymbolGlyph gave
  // one.
  const QString face = font.name;
  if (outline) {
    font.color = outlineColor;
    for (const auto& [dx, dy] : kOutlineOffsets)
      DrawSymbolText(canvas, cornerX + dx, cornerY + dy, kSymbolCharset, TruncToInt(angle), face, cy, text);
  }
  font.color = symbol.color;
  DrawSymbolText(canvas, cornerX, cornerY, kSymbolCharset, TruncToInt(angle), face, cy, text);
}

}  // namespace polvex
