// Symbol pictures made from the kernel's own symbol sheet: every code has a
// picture, and the codes GDAL writes for its standard symbols show their
// shapes.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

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

constexpr uint32_t kWhite = 0x00FFFFFF;

// What a symbol picture looks like: filled or hollow, and its outline.
enum class Shape { Square, Circle, Triangle, Star, Plus, Cross, Unknown };
struct Look {
  bool filled;
  Shape shape;
  bool operator==(const Look&) const = default;
};

std::string Name(const Look& look) {
  static const char* const names[] = {"square", "circle", "triangle", "star", "plus", "X", "unknown"};
  return std::string(look.filled ? "filled " : "hollow ") + names[static_cast<int>(look.shape)];
}

// Reads the look off the pixels of a picture cropped to its drawing.
class LookReader {
 public:
  explicit LookReader(const QImage& picture) : p_(picture), w_(picture.width()), h_(picture.height()) {}

  Look Read() const {
    const bool filled = Ink(w_ / 2, h_ / 2);
    const int corners = Ink(0, 0) + Ink(w_ - 1, 0) + Ink(0, h_ - 1) + Ink(w_ - 1, h_ - 1);
    const int edges = Ink(w_ / 2, 0) + Ink(w_ / 2, h_ - 1) + Ink(0, h_ / 2) + Ink(w_ - 1, h_ / 2);
    if (corners == 4) return {filled, edges == 4 ? Shape::Square : edges == 0 ? Shape::Cross : Shape::Unknown};
    // Runs of ink along the top and bottom rows: a point on top over a full
    // base, a point on top over two feet.
    const std::vector<int> top = Runs(0), bottom = Runs(h_ - 1);
    const bool pointOnTop = top.size() == 2 && top[1] - top[0] < w_ / 3;
    if (pointOnTop && bottom.size() == 2 && bottom[1] - bottom[0] == w_ - 1) return {filled, Shape::Triangle};
    if (pointOnTop && bottom.size() == 2 * 2) return {filled, Shape::Star};
    if (corners == 0 && edges == 4) return {filled, filled && !Ink(w_ / 4, h_ / 4) ? Shape::Plus : Shape::Circle};
    return {filled, Shape::Unknown};
  }

 private:
  bool Ink(int x, int y) const { return (p_.pixel(x, y) & 0xFFFFFFu) != kWhite; }
  // The first and last column of every run of ink along a row.
  std::vector<int> Runs(int y) const {
    std::vector<int> ends;
    for (int x = 0; x < w_; ++x) {
      if (Ink(x, y) && (x == 0 || !Ink(x - 1, y))) ends.push_back(x);
      if (Ink(x, y) && (x == w_ - 1 || !Ink(x + 1, y))) ends.push_back(x);
    }
    return ends;
  }
  const QImage& p_;
  int w_, h_;
};

class StandardSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    context_.sources = SymbolSourcesOf(nullptr);
    ASSERT_FALSE(context_.sources.sheet.isNull());
  }
  TSymbolBitmap Picture(int32_t code) const { return CreateSymbolBitmap(SheetSymbol(code, 16), context_); }
  TSymbolBitmapContext context_;
};

TEST_F(StandardSymbols, EveryCodeOfTheSetIsDrawnIntoAContactSheet) {
  // Codes 32 to 63, eight to a row, each in the middle of a square of a cell's side.
  constexpr int kSquare = kSheetCellSide;
  QImage sheet(8 * kSquare, 4 * kSquare, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (int32_t code = 32; code < 64; ++code) {
    const TSymbolBitmap picture = Picture(code);
    ASSERT_NE(picture, nullptr) << code;
    const int i = code - 32;
    painter.drawImage((i % 8) * kSquare + (kSquare - picture->Width()) / 2,
                      (i / 8) * kSquare + (kSquare - picture->Height()) / 2, picture->Image());
  }
  painter.end();
  const QString folder = QString::fromLocal8Bit(TEST_OUTPUT_DIR) + "/kernel_resources";
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(sheet.scaled(sheet.size() * 3).save(folder + "/mapinfo_symbols_32_to_63.png"));
}

TEST_F(StandardSymbols, TheCodesGdalWritesShowTheirShapes) {
  // GDAL's standard symbols, in the order of its feature style names, as it
  // writes them into MapInfo tables; 35 is its default point.
  const struct {
    int32_t code;
    Look look;
  } cases[] = {
      {49, {true, Shape::Plus}},     {50, {true, Shape::Cross}},     {40, {false, Shape::Circle}},
      {34, {true, Shape::Circle}},   {38, {false, Shape::Square}},    {32, {true, Shape::Square}},
      {42, {false, Shape::Triangle}}, {36, {true, Shape::Triangle}}, {41, {false, Shape::Star}},
      {35, {true, Shape::Star}},
  };
  for (const auto& c : cases) {
    const TSymbolBitmap picture = Picture(c.code);
    ASSERT_NE(picture, nullptr) << c.code;
    const Look look = LookReader(picture->Image()).Read();
    EXPECT_EQ(look, c.look) << c.code << ": " << Name(look) << " instead of " << Name(c.look);
  }
}

}  // namespace
}  // namespace polvex
