#pragma once
// Symbol pictures as bitmaps with their transparency: cells of the symbol
// sheet, pictures scaled to the size a layer asks for with their background
// left out and their black outlines kept, and the highlighted variant a
// selection draws. Colours are colour references (0x00BBGGRR).
#include <QImage>

#include <cstdint>
#include <memory>

#include "platform/bitmap.h"

namespace polvex {

using TSymbolBitmap = std::unique_ptr<platform::Bitmap>;

// The symbol sheet: square cells, eight to a row, white around the drawing.
inline constexpr int kSheetCellSide = 25;
inline constexpr int kSheetCellsPerRow = 8;
// No side of a scaled symbol picture is made longer.
inline constexpr int kMaxSymbolSide = 2048;

// Sheet cell n in the colour, cropped to its drawing and transparent in the
// background colour. Black pixels stay black in a cell that also has coloured
// ones; a black-only cell is drawn in the colour. Null for a cell without any
// drawing and for a cell that lies outside the sheet.
TSymbolBitmap CreateMapInfoSymbolBitmap(const QImage& sheet, int32_t n, uint32_t color, uint32_t background);

// How a scaled picture decides its transparent colour.
enum class TSymbolKey {
  Background,  // the background colour (sheet and font symbols)
  BottomLeft,  // its bottom-left pixel, kept from the picture (custom pictures)
};

// The picture at size / base of its size on a filled background: shrunk
// without its background pixels, enlarged pixel by pixel, and with every pure
// black pixel of the picture black at its place in the result. A longest side
// beyond kMaxSymbolSide is brought down to it; no side is below 1.
TSymbolBitmap ScaleSymbolBitmap(const platform::Bitmap& picture, int32_t size, int32_t base, TSymbolKey key,
                                uint32_t background);

// Copies the source into the (smaller) target by nearest pixel, leaving out
// source pixels of the background colour; a later source pixel overwrites an
// earlier one on the same target pixel. The target's pixel (0, 0) becomes the
// background. Pixels are written opaque; a target of another format is made
// RGB32 first.
void StretchBitmapKeyed(QImage& target, const QImage& source, uint32_t background);

// The picture on a border of 2 background pixels; unless color is 0xFFFFFFFF,
// pixels of its transparent colour become color and every other pixel p
// becomes (not p) xor color. Transparent in the picture's transparent colour.
TSymbolBitmap HighlightSymbolBitmap(TSymbolBitmap picture, uint32_t color, uint32_t background);

}  // namespace polvex
