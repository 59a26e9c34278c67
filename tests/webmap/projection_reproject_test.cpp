// Kernel layers moved between projection kinds through the kernel interface:
// every vertex converted, part structure and hole flags kept, the kept layer
// left alone.
#include "webmap/projection/reproject_layers.h"

#include <gtest/gtest.h>

#include <vector>

#include "webmap/projection/coord_convert.h"

namespace {

constexpr int kTileSpace = 1;
constexpr int kDegrees = 3;
constexpr int32_t kRegionMask = 1 << 7;

// Sizes the buffer from the part's vertex count, then fills it; hole receives that part's hole
// flag.
std::vector<TPointD> PartOf(PvMapView* view, int32_t layer, int32_t id, int32_t part, int32_t* hole) {
  std::vector<TPointD> points(static_cast<size_t>(GetNumVertexObj(view, layer, id, part)));
  GetVertexObjAdv(view, layer, id, part, points.data(), hole);
  return points;
}

class Reproject : public ::testing::Test {
 protected:
  // Both layers share one extent. Layer 0 holds a region with the outer ring as part 0 and a
  // four-point part 1, whose last argument of 1 is read back as its hole flag.
  void SetUp() override {
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    ASSERT_EQ(CreateLay(view, "districts", 30, 50, 40, 60, 2, 0, 0, nullptr, 0), 0);
    ASSERT_EQ(CreateLay(view, "tiles", 30, 50, 40, 60, 2, 0, 0, nullptr, 0), 1);
    const TPointD outer[] = {{30, 50}, {40, 50}, {40, 60}, {30, 60}, {30, 50}};
    const TPointD hole[] = {{34, 54}, {36, 54}, {36, 56}, {34, 54}};
    region = CreateObj(view, 0, outer, 5, kRegionMask);
    ASSERT_GE(region, 0);
    ASSERT_EQ(SetVertexObjAdv(view, 0, region, 1, hole, 4, 1), 1);
    tile = CreateObj(view, 1, outer, 5, kRegionMask);
    ASSERT_GE(tile, 0);
  }
  void TearDown() override { MapFree(view); }

  PvMapView* view = nullptr;
  int32_t region = -1, tile = -1;
};

// Layer 0 is converted from degrees to tile space. Every vertex of the hole must equal a direct
// ConvertCoords of its old value, and the part must still be a hole.
TEST_F(Reproject, EveryVertexIsConvertedAndHolesStayHoles) {
  int32_t hole = -1;
  const std::vector<TPointD> before = PartOf(view, 0, region, 1, &hole);
  pv::ReprojectLayer(kDegrees, kTileSpace, view, 0);
  ASSERT_EQ(GetNumPartsObj(view, 0, region), 2);
  const std::vector<TPointD> after = PartOf(view, 0, region, 1, &hole);
  EXPECT_EQ(hole, 1);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    double x = before[i].x, y = before[i].y;
    pv::ConvertCoords(kDegrees, kTileSpace, x, y);
    EXPECT_DOUBLE_EQ(after[i].x, x);
    EXPECT_DOUBLE_EQ(after[i].y, y);
  }
  // 30 degrees east lies 7/12 of the way across the world square.
  EXPECT_DOUBLE_EQ(PartOf(view, 0, region, 0, &hole)[0].x, 210.0 / 360.0);
}

TEST_F(Reproject, TheKeptLayerAndEqualKindsAreLeftAlone) {
  int32_t hole = 0;
  // Equal kinds leave the vertex at 40 degrees.
  pv::ReprojectLayers(kDegrees, kDegrees, view, -1);
  EXPECT_EQ(PartOf(view, 0, region, 0, &hole)[1].x, 40);
  // The kept layer is passed as a layer id from GetLayId, not an index. Layer 0 is converted,
  // while layer 1 keeps its degrees.
  pv::ReprojectLayers(kDegrees, kTileSpace, view, GetLayId(view, 1));
  EXPECT_LT(PartOf(view, 0, region, 0, &hole)[1].x, 1.0);
  EXPECT_EQ(PartOf(view, 1, tile, 0, &hole)[1].x, 40);
}

}  // namespace
