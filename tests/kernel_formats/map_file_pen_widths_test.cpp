// Pen widths through the map file: a pen draws after reading with the pixels
// its record holds, whatever its pattern, and keeps a width code that draws
// the same.
#include "kernel_formats/map_file_fixture.h"
#include "kernel/model/styles/style_operations.h"
#include "kernel/model/styles/style_registry.h"

#include <vector>

namespace {

using polvex::TIdPen;
using polvex::TLayer;
using pv::test::MapFileTest;

using MapFilePenWidths = MapFileTest;

struct PenCase {
  uint32_t pattern;
  int32_t code;    // the width code the pen is made with
  int32_t stored;  // 0: the record as written; else the pixels put into it
  int32_t pixels;  // the width the pen read back draws with
  int32_t codeBack;
};

// Pattern 2 and 59 to 67 draw a plain body; 3 and 5 are dashes.
const PenCase kPenCases[] = {
    {2, 1, 0, 1, 1},        {2, 7, 0, 7, 7},          {3, 10, 0, 10, 10},     {65, 4, 0, 4, 4},
    {3, 11, 0, 1, 1},       {2, 15, 0, 1, 1},         {5, 19, 0, 1, 1},       {3, 25, 0, 2, 2},
    {3, 150, 0, 14, 150},   {2, 150, 0, 1, 1},        {59, 150, 0, 1, 1},     {3, 2047, 0, 204, 2047},
    {2, 1, 14, 14, 150},    {59, 1, 11, 11, 120},     {67, 1, 30, 30, 310},   {3, 1, 14, 14, 150},
    {2, 1, 204, 204, 2047}, {2, 1, 500, 500, 2047},
};

// The pen table's record of pen id `id` in layer block 0.
size_t PenRecord(const std::string& bytes, int32_t id) {
  const size_t table = MapFileTest::Follow(bytes, MapFileTest::LayerBlock(bytes, 0) + 784);
  for (uint32_t i = 0; i < MapFileTest::U32At(bytes, table); ++i) {
    const size_t at = table + 8 + 24 * size_t{i};
    if (MapFileTest::I32At(bytes, at) == id) return at;
  }
  ADD_FAILURE() << "no pen " << id;
  return table;
}

TEST_F(MapFilePenWidths, PensDrawWithTheStoredPixelsWhateverThePattern) {
  auto written = pv::test::DevicelessView();
  TLayer& layer = pv::test::NewLayer(*written, "pens.tab", {});
  std::vector<int32_t> ids;
  for (size_t i = 0; i < std::size(kPenCases); ++i) {
    const PenCase& c = kPenCases[i];
    // A colour of its own keeps every case a pen of its own.
    ids.push_back(polvex::AddPen(layer, static_cast<uint32_t>(i + 1), c.pattern, c.code));
    layer.Styles().drawPen = ids.back();
    pv::test::AddObject(layer, polvex::FT_POLYLINE, {{{0, 0}, {1, static_cast<double>(i)}}}, {});
  }
  ASSERT_EQ(polvex::WriteToBinFile(*written, PathOf("pens.pvm")), 1);
  std::string bytes = pv_test::ReadBytes(PathOf("pens.pvm"));
  for (size_t i = 0; i < std::size(kPenCases); ++i)
    if (kPenCases[i].stored != 0) pv::test::SetValueAt<int32_t>(bytes.data(), PenRecord(bytes, ids[i]) + 16, kPenCases[i].stored);
  pv_test::WriteBytes(PathOf("pens.pvm"), bytes);

  auto view = pv::test::DevicelessView();
  ASSERT_EQ(polvex::ReadFromBinFile(*view, PathOf("pens.pvm")), 1);
  TLayer& read = *view->LayerAt(0);
  for (size_t i = 0; i < std::size(kPenCases); ++i) {
    const PenCase& c = kPenCases[i];
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " code " << c.code << " stored " << c.stored);
    const TIdPen* pen = polvex::FindPen(read, read.Content().objects[i]->pen);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->pattern, c.pattern);
    EXPECT_EQ(polvex::PenPixels(*pen), c.pixels);
    EXPECT_EQ(pen->width, c.codeBack);
    // The layer's style readers give the same width.
    EXPECT_EQ(polvex::PenAttrs(read, pen->id).width, c.pixels);
  }
  // Written again, the records keep their pixels.
  ASSERT_EQ(polvex::WriteToBinFile(*view, PathOf("again.pvm")), 1);
  const std::string again = pv_test::ReadBytes(PathOf("again.pvm"));
  for (size_t i = 0; i < std::size(kPenCases); ++i)
    EXPECT_EQ(I32At(again, PenRecord(again, read.Content().objects[i]->pen) + 16), kPenCases[i].pixels) << i;
}

}  // namespace
