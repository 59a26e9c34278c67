#pragma once
// Characters of symbol fonts shown with the fonts this system has: codes of
// the "Symbol" font (also in the U+F020..U+F0FF form symbol-charset fonts
// accept) become the Unicode characters they draw there, and a character that
// no installed font can show becomes a fallback mark instead of a box.
#include <QFont>
#include <QString>

#include <cstdint>

namespace polvex {

// Drawn for a symbol no font here can show.
inline constexpr char16_t kMissingSymbolMark = u'\u25CF';

// The Unicode character of a "Symbol" font code (0x20..0xFE, or the same
// plus 0xF000); 0 for codes the font leaves empty.
char16_t SymbolFontToUnicode(int32_t code);

// What to write for a symbol: the text, and the family to write it in when
// the symbol's own font cannot show it (empty: the symbol's own font).
struct TSymbolGlyph {
  QString text;
  QString family;
};

// The glyph for symbol `number` of the font named `fontName` as the given font
// shows it; a character that font lacks is taken from the general fallback
// family, and what neither shows becomes the mark in the fallback family.
TSymbolGlyph SymbolGlyph(const QString& fontName, int32_t number, const QFont& font);

}  // namespace polvex
