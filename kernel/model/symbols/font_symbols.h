#pragma once
// Point objects drawn as one character of a symbol font.
#include <QSize>

#include "kernel/model/styles/style_records.h"
#include "platform/canvas.h"

namespace polvex {

// Symbol style bits beyond the font styles.
inline constexpr uint32_t kSymbolBlackOutline = 0x10;
inline constexpr uint32_t kSymbolWhiteOutline = 0x200;
// The character set symbol fonts are made with.
inline constexpr uint8_t kSymbolCharset = 2;

// Draws the symbol's character centred on (x, y) (pixels), turned by angle
// degrees counter-clockwise, its size in points scaled by relSymbolSize. With
// keepFont the canvas font is taken as the previous symbol of the same drawing
// record left it. Characters outside the 16-bit range, and characters the font
// gives no extent, are not drawn. Codes of the "Symbol" font are written as the
// characters they stand for; a character no font here has becomes a mark.
void DrawFontSymbol(platform::Canvas& canvas, const TIdSymb& symbol, double relSymbolSize, int x, int y, double angle,
                    bool keepFont);

// The extent of the symbol's character, with the canvas font selected as
// DrawFontSymbol selects it; empty for a code outside the 16-bit range.
QSize FontSymbolExtent(platform::Canvas& canvas, const TIdSymb& symbol, double relSymbolSize);

}  // namespace polvex
