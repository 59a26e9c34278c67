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

// The text to write for symbol `number` of the font named `fontName`, as the
// given font shows it.
QString SymbolCharacter(const QString& fontName, int32_t number, const QFont& font);

}  // namespace polvex
