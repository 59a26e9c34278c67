/*
 * Draws one font symbol centred on (x, y), optionally ringed by a black or white outline written
 * at the four diagonal one-pixel offsets. Unless keepFont is set, the canvas font is first rebuilt
 * from the symbol's style, size and face, and the brush is cleared. The glyph may come from
 * another family; TRestoredFace puts the face back on every return, while the colour and other
 * font changes stay on the canvas.
 */
#include "kernel/model/font_symbols.h"

#include <array>
#include <utility>

#include "kernel/model/geometry.h"
#include "kernel/model/symbol_charset.h"
#include "kernel/model/text_draw.h"
#include "platform/cp1251.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

constexpr platform::TColorRef kWhite = 0x00FFFFFF;
constexpr platform::TColorRef kBlack = 0x00000000;
constexpr std::array<std::pair<int, int>, 4> kOutlineOffsets = {{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};

using platform::TruncToInt;

// Gives the canvas font its own face back when a symbol borrowed another.
struct TRestoredFace {
  platform::GdiFont& font;
  QString face;
  ~TRestoredFace() { font.name = face; }
};

}  // namespace

void DrawFontSymbol(platform::Canvas& canvas, const TIdSymb& symbol, double relSymbolSize, int x, int y, double angle,
                    bool keepFont) {
  // Only codes from 1 to 0xFFFF draw; zero, negative and larger codes return with the canvas
  // untouched.
  if (symbol.number <= 0 || symbol.number > 0xFFFF) return;
  platform::GdiFont& font = canvas.Font();
  if (!keepFont) {
    font.style = symbol.style & kFontStyleMask;
    // A symbol of size 10 at relative size 1.5 is 15 points, which becomes a height of -20.
    font.height = PointsToFontHeight(TruncToInt(symbol.size * relSymbolSize));
    font.name = platform::FromCp1251(symbol.name);
    font.angle = 0;
    canvas.Brush().pattern = QImage();
    canvas.Brush().style = platform::BrushStyle::Clear;
  }
  const TSymbolGlyph glyph = SymbolGlyph(font.name, symbol.number, platform::ToQFont(font));
  const QString& text = glyph.text;
  const QString ownFace = font.name;
  if (!glyph.family.isEmpty()) font.name = glyph.family;
  const TRestoredFace restore{font, ownFace};
  const int cx = canvas.TextWidth(text), cy = canvas.TextHeight(text);
  // An empty or unmeasurable glyph draws nothing, and the face is still restored.
  if (cx <= 0 || cy <= 0) return;
  // The halves are integer: a width of 15 pixels puts the corner 7 pixels left of x.
  const int ox = -cx / 2, oy = -cy / 2;
  const bool outline = (symbol.style & (kSymbolBlackOutline | kSymbolWhiteOutline)) != 0;
  // When both outline bits are set, white wins.
  const platform::TColorRef outlineColor = (symbol.style & kSymbolWhiteOutline) ? kWhite : kBlack;
  if (angle == 0) {
    // The character cell is the text's rectangle: writing at its corner covers the same pixels.
    if (outline) {
      font.color = outlineColor;
      for (const auto& [dx, dy] : kOutlineOffsets) WriteText(canvas, x + ox + dx, y + oy + dy, text);
    }
    font.color = symbol.color;
    WriteText(canvas, x + ox, y + oy, text);
    return;
  }
  int cornerX = x + ox, cornerY = y + oy;
  RotatePointDeg(x, y, cornerX, cornerY, TruncToInt(-angle));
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
