#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <vector>

#include "kernel/model/styles/colors.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/styles/style_keys.h"
#include "kernel/model/styles/style_registry.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using testing::LastMessage;
using testing::NewEmptyLayer;

TEST(StyleRegistry, StylesWhoseKeysCollideStayApart) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  // The keys are sums of XORs: these pairs share a key but not a look.
  ASSERT_EQ(BrushKey(0x0000FF, 0xFFFFFF, 2, 0), BrushKey(0xFFFFFF, 0x0000FF, 2, 0));
  const int32_t redOnWhite = AddBrush(*layer, 0x0000FF, 0xFFFFFF, 2, 0);
  const int32_t whiteOnRed = AddBrush(*layer, 0xFFFFFF, 0x0000FF, 2, 0);
  EXPECT_NE(redOnWhite, whiteOnRed);
  EXPECT_EQ(FindBrush(*layer, whiteOnRed)->foreColor, 0xFFFFFFu);
  EXPECT_EQ(AddBrush(*layer, 0x0000FF, 0xFFFFFF, 2, 0), redOnWhite);

  ASSERT_EQ(PenKey(0x0000FF, 2, 1), PenKey(0x0000FE, 3, 1));
  const int32_t a = AddPen(*layer, 0x0000FF, 2, 1), b = AddPen(*layer, 0x0000FE, 3, 1);
  EXPECT_NE(a, b);
  EXPECT_EQ(FindPen(*layer, b)->color, 0x0000FEu);
  // Drawing records of pairings with colliding keys are told apart too.
  ASSERT_EQ(StyleBmpKey(256, 0, 1), StyleBmpKey(0, 1, 1));
  const int32_t first = AddIdBrushBmp(*layer, redOnWhite, whiteOnRed, 1);
  const int32_t second = AddIdBrushBmp(*layer, whiteOnRed, redOnWhite, 1);
  EXPECT_NE(first, second);
  EXPECT_EQ(FindBrushBmp(*layer, second)->brushId, redOnWhite);
}

// Past the few records a scan serves, the lists are found through their
// index: every style still comes back as the id it was given, keys that
// collide still stay apart, and the first record of a key is the one found.
TEST(StyleRegistry, ManyStylesAreFoundByKeyAsFewAre) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  std::vector<int32_t> pens, brushes;
  for (uint32_t i = 0; i < 1000; ++i) {
    pens.push_back(AddPen(*layer, i * 0x010203u, 2 + i % 3, 1 + static_cast<int32_t>(i % 5)));
    brushes.push_back(AddBrush(*layer, i * 0x030201u, 0xFFFFFF - i, static_cast<int32_t>(i % 9), 0));
  }
  for (uint32_t i = 0; i < 1000; ++i) {
    EXPECT_EQ(AddPen(*layer, i * 0x010203u, 2 + i % 3, 1 + static_cast<int32_t>(i % 5)), pens[i]) << i;
    EXPECT_EQ(AddBrush(*layer, i * 0x030201u, 0xFFFFFF - i, static_cast<int32_t>(i % 9), 0), brushes[i]) << i;
  }
  ASSERT_EQ(PenKey(0x0000FF, 2, 1), PenKey(0x0000FE, 3, 1));
  const int32_t a = AddPen(*layer, 0x0000FF, 2, 1), b = AddPen(*layer, 0x0000FE, 3, 1);
  EXPECT_NE(a, b);
  EXPECT_EQ(AddPen(*layer, 0x0000FE, 3, 1), b);
  EXPECT_EQ(layer->Styles().pens.FindByKey(PenKey(0x0000FF, 2, 1))->id, a);
  EXPECT_EQ(layer->Styles().pens.FindByKey(0x12345678u), nullptr);
  ClearStyles(*layer);
  EXPECT_EQ(layer->Styles().pens.FindByKey(PenKey(0x0000FF, 2, 1)), nullptr);
  EXPECT_EQ(AddPen(*layer, 0x0000FF, 2, 1), 0);
}

// A pen keeps the width a table gives it; it draws with that width in pixels.
TEST(StyleRegistry, APenKeepsItsWidthCodeAndDrawsInPixels) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  struct Case {
    uint32_t pattern;
    int32_t width, pixels;
  };
  const Case cases[] = {{2, 7, 7}, {2, 19, 1}, {3, 19, 1}, {3, 12, 1}, {2, 210, 1}, {3, 210, 20}, {2, 1010, 1},
                        {3, 2047, 204}, {3, 30, 2}, {3, 25, 2}};
  for (const Case& c : cases) {
    const TIdPen* pen = FindPen(*layer, AddPen(*layer, 0, c.pattern, c.width));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->width, c.width) << c.width;
    EXPECT_EQ(PenPixels(*pen), c.pixels) << c.width;
  }
  // Widths that draw alike stay apart: a table gets back the one it gave.
  EXPECT_NE(AddPen(*layer, 0, 3, 30), AddPen(*layer, 0, 3, 25));
  // Pixels read as pixels draw as they were.
  for (const int32_t pixels : {1, 7, 10, 11, 19, 20, 204})
    EXPECT_EQ(PenWidthToPixels(3, PenWidthOfPixels(pixels)), pixels) << pixels;
}

TEST(StyleRegistry, SelectionBrushCombinations) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  const int32_t dark = AddBrush(*layer, 0x202020, 0xFFFFFF, 0, 0);
  // A selection brush without a fore colour and without a bitmap: the contrast colour.
  const int32_t noFore = AddBrush(*layer, kNoColor, 0x00FFFF, 0, 1);
  const TIdBrushBmp* contrast = FindBrushBmp(*layer, AddIdBrushBmp(*layer, dark, noFore, 1));
  ASSERT_NE(contrast, nullptr);
  const TIdBrush* drawn = FindBrush(*layer, contrast->brushId);
  EXPECT_EQ(drawn->foreColor, 0xFFFFFFu);
  EXPECT_EQ(drawn->backColor, 0x00FFFFu);
  EXPECT_EQ(drawn->transparent, 1);
  // A selection brush of no fill leaves the own record; a hatched one needs a bitmap.
  const int32_t none = AddBrush(*layer, 0, 0, 1, 0);
  const int32_t countBefore = layer->Styles().brushBmps.Count();
  EXPECT_EQ(AddIdBrushBmp(*layer, dark, none, 1), GetBrushBmpId(*layer, dark));
  EXPECT_EQ(layer->Styles().brushBmps.Count(), countBefore);
  const int32_t hatch = AddBrush(*layer, 0x0000FF, 0, 6, 1);
  EXPECT_EQ(FindBrushBmp(*layer, AddIdBrushBmp(*layer, dark, hatch, 1))->needsBitmap, 1);
  EXPECT_EQ(AddIdBrushBmp(*layer, dark, 999, 1), -1);
  EXPECT_EQ(LastMessage(), "Error | Обнаружен объект TIdBrushBmp, содержащий Id несуществующего TIdBrush объекта");
}

// A custom picture of record size 24 keeps its own size.
class SymbolPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QImage picture(9, 7, QImage::Format_RGB32);
    picture.fill(Qt::white);  // the bottom-left pixel: the transparent colour
    for (int y = 2; y < 5; ++y)
      for (int x = 2; x < 7; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    bmpPath = QDir(dir.path()).filePath("flag.bmp").toStdString();
    ASSERT_TRUE(picture.save(QString::fromStdString(bmpPath), "BMP"));
    layer = NewEmptyLayer(counter);
  }
  QTemporaryDir dir;
  std::string bmpPath;
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
};

TEST_F(SymbolPictures, KindsDecideWhetherAPictureIsRendered) {
  const int32_t bitmap = AddSymb(*layer, bmpPath, 0, 0, 24, 0);
  const TIdSymbBmp* own = FindSymbBmp(*layer, GetSymbBmpId(*layer, bitmap));
  ASSERT_TRUE(own->hasBitmap);
  ASSERT_NE(own->picture, nullptr);
  EXPECT_EQ(own->picture->width, 9);
  EXPECT_EQ(own->dx, -4);
  EXPECT_EQ(own->dy, -3);
  EXPECT_TRUE(own->picture->IsKey(own->picture->At(0, 0)));
  EXPECT_EQ(own->picture->At(3, 3), 0x0000FFu);

  const int32_t font = AddSymb(*layer, "DejaVu Sans", 0, 'A', 12, 0);
  EXPECT_EQ(FindSymbBmp(*layer, GetSymbBmpId(*layer, font))->picture, nullptr);
  // Paired with a selection symbol even a font symbol gets a (highlighted) picture.
  const int32_t paired = AddIdSymbBmp(*layer, font, layer->Styles().defSelSymb, 1);
  EXPECT_NE(FindSymbBmp(*layer, paired)->picture, nullptr);

  const int32_t missing = AddSymb(*layer, "absent.bmp", 0, 0, 12, 0);
  EXPECT_EQ(FindSymbBmp(*layer, GetSymbBmpId(*layer, missing))->hasBitmap, 0);
  EXPECT_EQ(AddIdSymbBmp(*layer, 77, -1, 0), -1);
  EXPECT_EQ(LastMessage(), "Error | Обнаружен объект TIdSymbBmp, содержащий Id несуществующего TIdPen объекта");
}

TEST_F(SymbolPictures, RelativeSizeRendersPicturesAgain) {
  const int32_t bitmap = AddSymb(*layer, bmpPath, 0, 0, 24, 0);
  const int32_t font = AddSymb(*layer, "DejaVu Sans", 0, 'A', 12, 0);
  SetRelSymbolSize(*layer, 2.0);
  EXPECT_EQ(layer->Param().relSymbolSize, 2.0);
  const TIdSymbBmp* own = FindSymbBmp(*layer, GetSymbBmpId(*layer, bitmap));
  ASSERT_NE(own->picture, nullptr);
  EXPECT_EQ(own->picture->width, 18);
  EXPECT_EQ(own->dx, -9);
  EXPECT_EQ(FindSymbBmp(*layer, GetSymbBmpId(*layer, font))->picture, nullptr);
}

TEST_F(SymbolPictures, SymbolRectFromPictureOrSize) {
  layer->DrawContext().transform.k = 2.0;  // pixels per map unit
  auto point = [&](int32_t symb) {
    TFeatureM* p = testing::AddPoint(*layer, 10, 20);
    p->symb = symb;
    SetOwnDrawStyle(*layer, *p);
    return p;
  };
  const TRectD pictured = GetSymbolRect(*layer, *point(AddSymb(*layer, bmpPath, 0, 0, 24, 0)));
  EXPECT_DOUBLE_EQ(pictured.xmin, 10 - 9 / 2.0 * 0.5);
  EXPECT_DOUBLE_EQ(pictured.ymax, 20 + 7 / 2.0 * 0.5);
  const TRectD sized = GetSymbolRect(*layer, *point(AddSymb(*layer, "DejaVu Sans", 0, 'A', 12, 0)));
  EXPECT_DOUBLE_EQ(sized.xmin, 4);
  EXPECT_DOUBLE_EQ(sized.ymax, 26);
}

TEST(StyleRegistry, CopyStylesKeepsIdsAndKeysWithFreshDrawingRecords) {
  int32_t counter = 0;
  auto source = NewEmptyLayer(counter);
  auto target = NewEmptyLayer(counter);
  const int32_t pen = AddPen(*source, 0x123456, 5, 3);
  const int32_t brush = AddBrush(*source, 0x00FF00, 0, 4, 1);
  const int32_t symb = AddSymb(*source, "DejaVu Sans", 0, 'Z', 10, 0xFF);
  AddIdPenBmp(*source, pen, source->Styles().defSelPen, 1);  // a pairing is not copied
  AddPen(*target, 1, 2, 1);
  CopyStyles(*target, *source);
  ASSERT_EQ(target->Styles().pens.Count(), source->Styles().pens.Count());
  ASSERT_EQ(target->Styles().symbols.Count(), source->Styles().symbols.Count());
  EXPECT_EQ(FindPen(*target, pen)->key, FindPen(*source, pen)->key);
  EXPECT_EQ(FindPen(*target, pen)->width, 3);
  EXPECT_EQ(FindBrush(*target, brush)->style, 4);
  EXPECT_EQ(FindSymb(*target, symb)->name, "DejaVu Sans");
  EXPECT_EQ(target->Styles().penBmps.Count(), target->Styles().pens.Count());
  EXPECT_EQ(FindPenBmp(*target, GetPenBmpId(*target, pen))->styleId, pen);
  // Find-or-add works on the copy.
  EXPECT_EQ(AddPen(*target, 0x123456, 5, 3), pen);
}

}  // namespace
}  // namespace polvex
