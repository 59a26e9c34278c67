/*
 * Checks the fixed byte layouts of stored records: layer view parameters, features, parts, texts
 * and fields. Each test builds a value and turns it into bytes. It then reads numbers at fixed
 * offsets with ValueAt and, where a reader exists, parses the bytes back and rebuilds them. The
 * rebuilt bytes must be identical, which shows that reading and writing agree.
 */
#include "kernel/model/layer/layer_view_param.h"
#include "kernel/model/store/record_images.h"
#include "kernel/model/styles/draw_records.h"
#include "layer_fixture.h"
#include "support/byte_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace polvex {
namespace {

using pv::test::ValueAt;

// Filling all 512 bytes from a seeded generator (seed 7) checks that every byte survives reading
// and writing back, whatever it holds, not only bytes behind named fields.
TEST(LayerViewParam, ReadAndWrittenBackGivesTheSameBytes) {
  std::mt19937 random(7);
  std::array<uint8_t, 512> original;
  for (uint8_t& b : original) b = static_cast<uint8_t>(random());
  const TLayerViewParam p = LayerViewParamFromBytes(original);
  EXPECT_EQ(LayerViewParamBytes(p), original);
  // The named fields sit where the stored record has them.
  EXPECT_EQ(p.keepDeleted, ValueAt<int32_t>(original.data(), 216));
  EXPECT_EQ(p.relSymbolSize, ValueAt<double>(original.data(), 184));
  EXPECT_EQ(p.uniformPenPattern, ValueAt<uint16_t>(original.data(), 108));
  EXPECT_EQ(p.labelCharset, original[52]);
}

// The table pairs each 4-byte offset with its default value. Bytes 224 to 511 must all be zero,
// and ASSERT stops at the first byte that is not.
TEST(LayerViewParam, DefaultsAtTheirOffsets) {
  const auto bytes = LayerViewParamBytes(DefaultLayerViewParam());
  const uint8_t* b = bytes.data();
  struct I32 {
    size_t offset;
    uint32_t value;
  };
  const I32 words[] = {{0, 1},   {4, 0},   {16, 0xFFFFFFFF}, {24, 1},          {48, 2},   {56, 11},
                       {60, 0},  {64, 0x00FFFFFF},           {96, 2},          {136, 1},  {144, 1},
                       {168, 0}, {172, 255}, {176, 1},       {196, 0},         {204, 1},  {216, 0}};
  for (const I32& w : words) EXPECT_EQ(ValueAt<uint32_t>(b, w.offset), w.value) << "offset " << w.offset;
  EXPECT_EQ(b[52], 1);
  EXPECT_EQ(ValueAt<double>(b, 72), 0.0);
  EXPECT_EQ(ValueAt<double>(b, 80), 1e14);
  EXPECT_EQ(ValueAt<double>(b, 152), 0.0);
  EXPECT_EQ(ValueAt<double>(b, 160), 1e14);
  EXPECT_EQ(ValueAt<double>(b, 184), 1.0);
  for (size_t i = 224; i < 512; ++i) ASSERT_EQ(b[i], 0) << "reserved byte " << i;
}

// The feature's two parts hold 4 + 3 = 7 vertices, stored at offset 12, and the part count 2 is
// stored at 16. The slots listed in the loop must stay zero. The values 5, 9 and 12 land at
// offsets 84, 104 and 120.
TEST(RecordImages, FeatureImageHasItsFieldsAtTheStoredOffsets) {
  int32_t counter = 0;
  const std::unique_ptr<TLayer> layer = testing::NewEmptyLayer(counter);
  TFeatureM f;
  f.id = 42;
  f.uiId = -1;
  f.type = FT_REGION;
  f.selected = 1;
  f.state = 0x80000001u;
  f.parts.resize(2);
  f.parts[0].points = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  f.parts[1].points = {{2, 2}, {3, 2}, {2, 2}};
  f.box = {-1.5, -2.5, 3.5, 4.5};
  SetSelectionBrush(*layer, f, 0);
  f.brush = 5;
  SetDrawRecord(*layer, f, TStyleKind::Brush, 6);
  f.EditExtras().brushByRange = {1, 2};
  SetSelectionPen(*layer, f, 7);
  f.pen = 8;
  SetDrawRecord(*layer, f, TStyleKind::Pen, 9);
  SetSelectionSymbol(*layer, f, 10);
  f.symb = 11;
  SetDrawRecord(*layer, f, TStyleKind::Symb, 12);
  f.EditExtras().symbolAngle = 33.25;
  f.EditExtras().labelDx = 0.5;
  f.EditExtras().labelDy = -0.75;
  f.EditExtras().reserved152 = {1, 2, 3, 4, 5, 6, 7, 8};
  f.labelHalfWidth = 13;
  f.labelHalfHeight = 14;
  f.EditExtras().thematicClass = 3;
  f.values = {"a", "b"};

  const auto image = FeatureImage(*layer, f);
  const uint8_t* b = image.data();
  EXPECT_EQ(ValueAt<int32_t>(b, 0), 42);
  EXPECT_EQ(ValueAt<int32_t>(b, 4), -1);
  EXPECT_EQ(ValueAt<int32_t>(b, 8), 7);
  EXPECT_EQ(ValueAt<int32_t>(b, 12), 7);  // vertices over all parts
  EXPECT_EQ(ValueAt<int32_t>(b, 16), 2);
  EXPECT_EQ(ValueAt<int32_t>(b, 20), 1);
  EXPECT_EQ(ValueAt<uint32_t>(b, 28), 0x80000001u);
  for (size_t slot : {24, 32, 36, 40, 44, 92, 108, 124, 172}) EXPECT_EQ(ValueAt<uint32_t>(b, slot), 0u) << slot;
  EXPECT_EQ(ValueAt<double>(b, 48), -1.5);
  EXPECT_EQ(ValueAt<double>(b, 72), 4.5);
  EXPECT_EQ(ValueAt<int32_t>(b, 84), 5);
  EXPECT_EQ(ValueAt<int32_t>(b, 104), 9);
  EXPECT_EQ(ValueAt<int32_t>(b, 120), 12);
  EXPECT_EQ(ValueAt<double>(b, 128), 33.25);
  EXPECT_EQ(ValueAt<double>(b, 144), -0.75);
  EXPECT_EQ(b[152], 1);
  EXPECT_EQ(b[159], 8);
  EXPECT_EQ(ValueAt<int32_t>(b, 164), 14);
  EXPECT_EQ(ValueAt<int32_t>(b, 168), 3);

  TFeatureM back;
  int32_t vertexCount = 0, partCount = 0;
  // The vertex and part counts come back through the two output arguments; each must match what
  // the image was built from.
  ReadFeatureImage(*layer, image, back, vertexCount, partCount);
  EXPECT_EQ(vertexCount, 7);
  EXPECT_EQ(partCount, 2);
  // The counts at offsets 12 and 16 are taken from parts, so back gets f's parts before the image
  // is rebuilt and compared.
  back.parts = f.parts;
  EXPECT_EQ(FeatureImage(*layer, back), image);
}

// The part image stores its point count 3 at offset 0, the hole flag at 16 and the box's right
// edge 4.0 at 40. The text image must rebuild identically after ReadTextImage. The field image
// stores 1 and 40 at offsets 4 and 8.
TEST(RecordImages, PartTextAndFieldImages) {
  TPartM part;
  part.points = {{0, 0}, {4, 0}, {0, 0}};
  part.vertices3D = {0, 0, 1, 4, 0, 1, 0, 0, 1};
  part.hole = 1;
  part.box = {0, 0, 4, 0};
  const auto pi = PartImage(part);
  EXPECT_EQ(ValueAt<int32_t>(pi.data(), 0), 3);
  EXPECT_EQ(ValueAt<uint32_t>(pi.data(), 8), 0u);
  EXPECT_EQ(ValueAt<uint32_t>(pi.data(), 12), 0u);
  EXPECT_EQ(ValueAt<int32_t>(pi.data(), 16), 1);
  EXPECT_EQ(ValueAt<double>(pi.data(), 40), 4.0);

  TTextM text;
  text.lines = {"x"};
  text.fontName = "Arial";
  text.angle = 12.5;
  text.height = 3;
  text.width = 9;
  text.color = 0x112233;
  text.bgColor = 0x445566;
  text.justification = 2;
  text.spacing = 1;
  text.lineType = 2;
  text.transparent = 1;
  text.style = 0x301;
  const auto ti = TextImage(text);
  EXPECT_EQ(ValueAt<uint32_t>(ti.data(), 0), 0u);
  EXPECT_EQ(ValueAt<uint32_t>(ti.data(), 4), 0u);
  EXPECT_EQ(ValueAt<double>(ti.data(), 8), 12.5);
  EXPECT_EQ(ValueAt<double>(ti.data(), 24), 9.0);
  EXPECT_EQ(ValueAt<uint32_t>(ti.data(), 36), 0x445566u);
  EXPECT_EQ(ValueAt<uint32_t>(ti.data(), 56), 0x301u);
  TTextM textBack;
  ReadTextImage(ti, textBack);
  EXPECT_EQ(TextImage(textBack), ti);

  field_DB_struct field{"NAME", 1, 40, 0};
  const auto fi = FieldImage(field);
  EXPECT_EQ(ValueAt<uint32_t>(fi.data(), 0), 0u);
  EXPECT_EQ(ValueAt<int32_t>(fi.data(), 4), 1);
  EXPECT_EQ(ValueAt<int32_t>(fi.data(), 8), 40);
}

}  // namespace
}  // namespace polvex
