#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "kernel/model/colors.h"
#include "kernel/model/layer_style_tables.h"
#include "kernel/model/style_keys.h"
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
  const int32_t redOnWhite = layer->AddBrush(0x0000FF, 0xFFFFFF, 2, 0);
  const int32_t whiteOnRed = layer->AddBrush(0xFFFFFF, 0x0000FF, 2, 0);
  EXPECT_NE(redOnWhite, whiteOnRed);
  EXPECT_EQ(layer->FindBrush(whiteOnRed)->foreColor, 0xFFFFFFu);
  EXPECT_EQ(layer->AddBrush(0x0000FF, 0xFFFFFF, 2, 0), redOnWhite);

  ASSERT_EQ(PenKey(0x0000FF, 2, 1), PenKey(0x0000FE, 3, 1));
  const int32_t a = layer->AddPen(0x0000FF, 2, 1), b = layer->AddPen(0x0000FE, 3, 1);
  EXPECT_NE(a, b);
  EXPECT_EQ(layer->FindPen(b)->color, 0x0000FEu);
  // Drawing records of pairings with colliding keys are told apart too.
  ASSERT_EQ(StyleBmpKey(256, 0, 1), StyleBmpKey(0, 1, 1));
  const int32_t first = layer->AddIdBrushBmp(redOnWhite, whiteOnRed, 1);
  const int32_t second = layer->AddIdBrushBmp(whiteOnRed, redOnWhite, 1);
  EXPECT_NE(first, second);
  EXPECT_EQ(layer->FindBrushBmp(second)->brushId, redOnWhite);
}

TEST(StyleRegistry, SelectionBrushCombinations) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  const int32_t dark = layer->AddBrush(0x202020, 0xFFFFFF, 0, 0);
  // A selection brush without a fore colour and without a bitmap: the contrast colour.
  const int32_t noFore = layer->AddBrush(kNoColor, 0x00FFFF, 0, 1);
  const TIdBrushBmp* contrast = layer->FindBrushBmp(layer->AddIdBrushBmp(dark, noFore, 1));
  ASSERT_NE(contrast, nullptr);
  const TIdBrush* drawn = layer->FindBrush(contrast->brushId);
  EXPECT_EQ(drawn->foreColor, 0xFFFFFFu);
  EXPECT_EQ(drawn->backColor, 0x00FFFFu);
  EXPECT_EQ(drawn->transparent, 1);
  // A selection brush of no fill leaves the own record; a hatched one needs a bitmap.
  const int32_t none = layer->AddBrush(0, 0, 1, 0);
  const int32_t countBefore = layer->brushBmps.Count();
  EXPECT_EQ(layer->AddIdBrushBmp(dark, none, 1), layer->GetBrushBmpId(dark));
  EXPECT_EQ(layer->brushBmps.Count(), countBefore);
  const int32_t hatch = layer->AddBrush(0x0000FF, 0, 6, 1);
  EXPECT_EQ(layer->FindBrushBmp(layer->AddIdBrushBmp(dark, hatch, 1))->needsBitmap, 1);
  EXPECT_EQ(layer->AddIdBrushBmp(dark, 999, 1), -1);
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
  const int32_t bitmap = layer->AddSymb(bmpPath, 0, 0, 24, 0);
  const TIdSymbBmp* own = layer->FindSymbBmp(layer->GetSymbBmpId(bitmap));
  ASSERT_TRUE(own->hasBitmap);
  ASSERT_NE(own->picture, nullptr);
  EXPECT_EQ(own->picture->width, 9);
  EXPECT_EQ(own->dx, -4);
  EXPECT_EQ(own->dy, -3);
  EXPECT_TRUE(own->picture->IsKey(own->picture->At(0, 0)));
  EXPECT_EQ(own->picture->At(3, 3), 0x0000FFu);

  const int32_t font = layer->AddSymb("DejaVu Sans", 0, 'A', 12, 0);
  EXPECT_EQ(layer->FindSymbBmp(layer->GetSymbBmpId(font))->picture, nullptr);
  // Paired with a selection symbol even a font symbol gets a (highlighted) picture.
  const int32_t paired = layer->AddIdSymbBmp(font, layer->defSelSymb, 1);
  EXPECT_NE(layer->FindSymbBmp(paired)->picture, nullptr);

  const int32_t missing = layer->AddSymb("absent.bmp", 0, 0, 12, 0);
  EXPECT_EQ(layer->FindSymbBmp(layer->GetSymbBmpId(missing))->hasBitmap, 0);
  EXPECT_EQ(layer->AddIdSymbBmp(77, -1, 0), -1);
  EXPECT_EQ(LastMessage(), "Error | Обнаружен объект TIdSymbBmp, содержащий Id несуществующего TIdPen объекта");
}

TEST_F(SymbolPictures, RelativeSizeRendersPicturesAgain) {
  const int32_t bitmap = layer->AddSymb(bmpPath, 0, 0, 24, 0);
  const int32_t font = layer->AddSymb("DejaVu Sans", 0, 'A', 12, 0);
  SetRelSymbolSize(*layer, 2.0);
  EXPECT_EQ(layer->Param().relSymbolSize, 2.0);
  const TIdSymbBmp* own = layer->FindSymbBmp(layer->GetSymbBmpId(bitmap));
  ASSERT_NE(own->picture, nullptr);
  EXPECT_EQ(own->picture->width, 18);
  EXPECT_EQ(own->dx, -9);
  EXPECT_EQ(layer->FindSymbBmp(layer->GetSymbBmpId(font))->picture, nullptr);
}

TEST_F(SymbolPictures, SymbolRectFromPictureOrSize) {
  layer->DrawContext().transform.k = 2.0;  // pixels per map unit
  auto point = [&](int32_t symb) {
    TFeatureM* p = testing::AddPoint(*layer, 10, 20);
    p->symb = symb;
    layer->SetOwnDrawStyle(*p);
    return p;
  };
  const TRectD pictured = GetSymbolRect(*layer, *point(layer->AddSymb(bmpPath, 0, 0, 24, 0)));
  EXPECT_DOUBLE_EQ(pictured.xmin, 10 - 9 / 2.0 * 0.5);
  EXPECT_DOUBLE_EQ(pictured.ymax, 20 + 7 / 2.0 * 0.5);
  const TRectD sized = GetSymbolRect(*layer, *point(layer->AddSymb("DejaVu Sans", 0, 'A', 12, 0)));
  EXPECT_DOUBLE_EQ(sized.xmin, 4);
  EXPECT_DOUBLE_EQ(sized.ymax, 26);
}

TEST(StyleRegistry, CopyStylesKeepsIdsAndKeysWithFreshDrawingRecords) {
  int32_t counter = 0;
  auto source = NewEmptyLayer(counter);
  auto target = NewEmptyLayer(counter);
  const int32_t pen = source->AddPen(0x123456, 5, 3);
  const int32_t brush = source->AddBrush(0x00FF00, 0, 4, 1);
  const int32_t symb = source->AddSymb("DejaVu Sans", 0, 'Z', 10, 0xFF);
  source->AddIdPenBmp(pen, source->defSelPen, 1);  // a pairing is not copied
  target->AddPen(1, 2, 1);
  CopyStyles(*target, *source);
  ASSERT_EQ(target->pens.Count(), source->pens.Count());
  ASSERT_EQ(target->symbols.Count(), source->symbols.Count());
  EXPECT_EQ(target->FindPen(pen)->key, source->FindPen(pen)->key);
  EXPECT_EQ(target->FindPen(pen)->width, 3);
  EXPECT_EQ(target->FindBrush(brush)->style, 4);
  EXPECT_EQ(target->FindSymb(symb)->name, "DejaVu Sans");
  EXPECT_EQ(target->penBmps.Count(), target->pens.Count());
  EXPECT_EQ(target->FindPenBmp(target->GetPenBmpId(pen))->styleId, pen);
  // Find-or-add works on the copy.
  EXPECT_EQ(target->AddPen(0x123456, 5, 3), pen);
}

}  // namespace
}  // namespace polvex
