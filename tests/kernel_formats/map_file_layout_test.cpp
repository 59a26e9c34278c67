// The bytes of written map files: header, view block, layer blocks and their
// tables, and what a map without an extent or projection writes and reads.
#include "kernel_formats/map_file_fixture.h"

#include <algorithm>

namespace {

using pv::test::MapFileTest;

using MapFileLayout = MapFileTest;

// Both at and at + n must lie within bytes, since the iterators are not checked.
bool AllZero(const std::string& bytes, size_t at, size_t n) {
  return std::all_of(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n),
                     [](char c) { return c == 0; });
}

TEST_F(MapFileLayout, HeaderViewBlockAndLayerBlocks) {
  auto view = pv::test::DevicelessView();
  pv::test::FillSampleMap(*view);
  // Origin 2.5 and offsets 10 and 20 are what land in the view block at 350 + 8, + 16 and + 24.
  view->SetTransform(2.5, 10.0, 20.0);
  ASSERT_EQ(polvex::WriteToBinFile(*view, PathOf("layout.pvm")), 1);
  const std::string bytes = pv_test::ReadBytes(PathOf("layout.pvm"));

  // Header: "PV" magic, then the version text with its NUL at 2 to 5, then 600 at 6, then the view
  // block size 256 at 10, then the file name with its NUL from 14, then the layer count at 606 and
  // the layer links from 610.
  EXPECT_EQ(bytes.substr(0, 2), "PV");
  EXPECT_EQ(bytes.substr(2, 4), std::string("2.1\0", 4));
  EXPECT_EQ(I32At(bytes, 6), 600);
  EXPECT_EQ(U32At(bytes, 10), 256u);
  EXPECT_EQ(bytes.substr(14, 11), std::string("layout.pvm\0", 11));
  EXPECT_EQ(U32At(bytes, 606), 2u);
  // The view block holds the transform origin, not the centre.
  EXPECT_EQ(F64At(bytes, 350 + 8), 2.5);
  EXPECT_EQ(F64At(bytes, 350 + 16), 10.0);
  EXPECT_EQ(F64At(bytes, 350 + 24), 20.0);

  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // A link holds an offset from its own position: a link at 610 holding 400 points to 1010.
    const size_t block = LayerBlock(bytes, i);
    // The head is 784 bytes, and the three table links at 784, 788 and 792 end it, so the pen
    // table starts at block + 796.
    EXPECT_EQ(I32At(bytes, block), 784);
    EXPECT_EQ(U32At(bytes, block + 12), 768u);
    // Each table holds a count, then a record size, then the records, and the next table starts
    // right after it: with 3 pens of 24 bytes, brushes sit at pens + 8 + 72.
    const size_t pens = Follow(bytes, block + 784);
    EXPECT_EQ(pens, block + 796);
    EXPECT_EQ(U32At(bytes, pens + 4), 24u);
    const size_t brushes = Follow(bytes, block + 788);
    EXPECT_EQ(brushes, pens + 8 + 24 * U32At(bytes, pens));
    EXPECT_EQ(U32At(bytes, brushes + 4), 28u);
    const size_t symbols = Follow(bytes, block + 792);
    EXPECT_EQ(symbols, brushes + 8 + 28 * U32At(bytes, brushes));
    EXPECT_EQ(U32At(bytes, symbols + 4), 160u);
    // The object table is linked from block + 4, yet it lies after the symbols.
    const size_t objects = Follow(bytes, block + 4);
    EXPECT_EQ(objects, symbols + 8 + 160 * U32At(bytes, symbols));
    EXPECT_EQ(U32At(bytes, objects + 4), 176u);
  }
  // The layer's name is its file-name part.
  EXPECT_EQ(bytes.substr(LayerBlock(bytes, 0) + 16, 12), std::string("regions.tab\0", 12));
}

TEST_F(MapFileLayout, MapWithoutExtentOrProjection) {
  auto empty = pv::test::DevicelessView();
  ASSERT_EQ(polvex::WriteToBinFile(*empty, PathOf("empty.pvm")), 1);
  const std::string bytes = pv_test::ReadBytes(PathOf("empty.pvm"));
  // With no extent, the extent's 32 bytes from 270 and the projection's 48 bytes from 302 are all
  // zero.
  EXPECT_TRUE(AllZero(bytes, 270, 32));
  EXPECT_TRUE(AllZero(bytes, 302, 48));
  EXPECT_EQ(U32At(bytes, 606), 0u);

  auto read = pv::test::DevicelessView();
  ASSERT_EQ(polvex::ReadFromBinFile(*read, PathOf("empty.pvm")), 1);
  EXPECT_FALSE(read->HasExtent());
  // Reading back still yields a projection, the plain kind without a handle.
  EXPECT_TRUE(read->Projection().has);
  EXPECT_EQ(read->Projection().proj.type, polvex::PROJ_PLAIN);
  EXPECT_EQ(read->Projection().proj.handle, nullptr);
}

TEST_F(MapFileLayout, ExtentAndProjectionOfAMap) {
  auto view = pv::test::DevicelessView();
  ASSERT_EQ(polvex::SetProj(*view, 3, 16, 7), 1);
  polvex::CreateLay(*view, "zone.tab", {}, 0, 0, 0, {});  // in the view's projection
  view->SetMapExtent({16400000, 5000000, 16600000, 5100000});
  ASSERT_EQ(polvex::WriteToBinFile(*view, PathOf("zone.pvm")), 1);
  const std::string bytes = pv_test::ReadBytes(PathOf("zone.pvm"));
  EXPECT_EQ(F64At(bytes, 270), 16400000.0);
  EXPECT_EQ(F64At(bytes, 294), 5100000.0);
  // Only the stored fields of the projection record at 302 are checked here.
  EXPECT_EQ(I32At(bytes, 302 + 8), 8);
  EXPECT_EQ(F64At(bytes, 302 + 16), 93.0);
  EXPECT_EQ(F64At(bytes, 302 + 24), 16500000.0);
  EXPECT_EQ(I32At(bytes, 302 + 32), 3);
  // The handle is written as 0, yet the read view has one, so reading builds the handle anew from
  // kind and zone.
  EXPECT_EQ(I32At(bytes, 302 + 44), 0);  // the handle slot

  auto read = pv::test::DevicelessView();
  ASSERT_EQ(polvex::ReadFromBinFile(*read, PathOf("zone.pvm")), 1);
  int32_t kind = 0, zone = 0, units = 0;
  polvex::GetProj(*read, kind, zone, units);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(zone, 16);
  EXPECT_NE(read->Projection().proj.handle, nullptr);
  ASSERT_TRUE(read->HasExtent());
  EXPECT_EQ(read->MapExtent().xmax, 16600000.0);
}

// A layer read back whose objects have no area (one place, one line) has
// them as its extent; a layer of objects without geometry has none.
TEST_F(MapFileLayout, LayersOfNoAreaKeepTheirExtent) {
  const struct {
    const char* name;
    pv::test::Points points;
    int has;
  } cases[] = {{"at one place", {{5, 7}, {5, 7}}, 1}, {"one line", {{0, 3}, {9, 3}}, 1}, {"nothing", {}, 0}};
  auto written = pv::test::DevicelessView();
  for (const auto& c : cases) {
    polvex::TLayer& layer = pv::test::NewLayer(*written, c.name, {});
    pv::test::AddObject(layer, c.points.empty() ? polvex::FT_NONE : polvex::FT_POLYLINE,
                        c.points.empty() ? std::vector<pv::test::Points>{} : std::vector<pv::test::Points>{c.points}, {});
  }
  ASSERT_EQ(polvex::WriteToBinFile(*written, PathOf("flat.pvm")), 1);
  auto read = pv::test::DevicelessView();
  ASSERT_EQ(polvex::ReadFromBinFile(*read, PathOf("flat.pvm")), 1);
  // Layers come back in written order, so layer i matches case i.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const polvex::TLayer& layer = *read->LayerAt(static_cast<int32_t>(i));
    ASSERT_EQ(layer.HasExtent(), cases[i].has);
    if (!cases[i].has) continue;
    // In each case the points ascend or are equal in x and y, so the first point gives the minimum
    // and the last the maximum: the line from (0, 3) to (9, 3) gives x from 0 to 9 and y 3 to 3.
    const polvex::TRectD e = layer.GetExtentRect();
    EXPECT_EQ(e.xmin, cases[i].points.front().x);
    EXPECT_EQ(e.xmax, cases[i].points.back().x);
    EXPECT_EQ(e.ymin, cases[i].points.front().y);
    EXPECT_EQ(e.ymax, cases[i].points.back().y);
  }
}

}  // namespace
