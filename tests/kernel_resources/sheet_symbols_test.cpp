// Symbol pictures made from the kernel's own symbol sheet.
#include <gtest/gtest.h>

#include <QImage>

#include "kernel/model/styles/style_records.h"
#include "kernel/model/symbols/symbol_picture.h"

namespace polvex {
namespace {

TIdSymb SheetSymbol(int32_t code, int32_t size) {
  TIdSymb symbol;
  symbol.name = kMapInfoSymbolSetName;
  symbol.number = code;
  symbol.size = size;
  symbol.color = 0x00FF8000;
  return symbol;
}

int BlackPixels(const QImage& image) {
  int black = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) black += (image.pixel(x, y) & 0xFFFFFFu) == 0;
  return black;
}

TEST(SheetSymbols, EveryCodeHasAPictureKeptAtSize16AndHalvedAt8) {
  TSymbolBitmapContext context;
  context.sources = SymbolSourcesOf(nullptr);
  ASSERT_FALSE(context.sources.sheet.isNull());
  for (int32_t code = 0; code < 32; ++code) {
    const TSymbolBitmap own = CreateMapInfoSymbolBitmap(context.sources.sheet, code + 1, 0x00FF8000, 0x00FFFFFF);
    ASSERT_NE(own, nullptr) << code;
    const TSymbolBitmap kept = CreateSymbolBitmap(SheetSymbol(code, 16), context);
    ASSERT_NE(kept, nullptr) << code;
    EXPECT_EQ(kept->Image(), own->Image()) << code;
    const TSymbolBitmap wrapped = CreateSymbolBitmap(SheetSymbol(code + 32, 16), context);
    ASSERT_NE(wrapped, nullptr) << code;
    EXPECT_EQ(wrapped->Image(), own->Image()) << code;

    const TSymbolBitmap half = CreateSymbolBitmap(SheetSymbol(code, 8), context);
    ASSERT_NE(half, nullptr) << code;
    EXPECT_EQ(half->Width(), std::max(1, own->Width() / 2)) << code;
    EXPECT_EQ(half->Height(), std::max(1, own->Height() / 2)) << code;
    // Black outlines of coloured symbols survive the halving.
    EXPECT_EQ(BlackPixels(own->Image()) > 0, BlackPixels(half->Image()) > 0) << code;
  }
  EXPECT_EQ(CreateSymbolBitmap(SheetSymbol(-1, 16), context), nullptr);
}

}  // namespace
}  // namespace polvex
