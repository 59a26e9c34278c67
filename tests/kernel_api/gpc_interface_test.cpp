// Polygons clipped and turned into regions through the library, the way a host calls it.
#include "polvex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A square the way a host builds a polygon: one open contour, not a hole.
struct HostSquare {
  // The contour points into this vector's storage and the polygon points into hole and contour, so
  // both pointers refer to members of this same object.
  std::vector<TPointD> ring;
  int32_t hole = 0;
  PvGpcContour contour{};
  PvGpcPolygon polygon{};
  // Four corners counterclockwise from (x, y); the first corner is not repeated at the end.
  HostSquare(double x, double y, double side) : ring{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}} {
    contour = {4, ring.data()};
    polygon = {1, &hole, &contour};
  }
};

class GpcInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CreateLay(view, "made", 0, 0, 100, 100, 2, 0, 0, nullptr, 0), 0);
    ASSERT_EQ(AddField(view, 0, "NAME", 1, 20, 0), 0);
  }
  void TearDown() override { MapFree(view); }
  PvMapView* view = nullptr;
};

TEST_F(GpcInterface, ClipsBecomeRegions) {
  const HostSquare a(0, 0, 10), b(5, 5, 10), far(50, 50, 1);
  const struct {
    int32_t operation;
    double area;
  } cases[] = {{1, 25}, {3, 175}, {2, 150}, {0, 75}};
  for (const auto& c : cases) {
    PvGpcPolygon* result = GPCClip(&a.polygon, &b.polygon, c.operation);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(IsGPCEmpty(result), 0);
    const int32_t id = SetGPCObjAdv(view, 0, result);
    ASSERT_GE(id, 0);
    EXPECT_EQ(GetTypeObj(view, 0, id), 128);
    EXPECT_DOUBLE_EQ(GetSquareObj(view, 0, id), c.area) << c.operation;
    char value[64] = "untouched";
    // The new region's text field is empty: the call returns 1 and writes "" over the buffer.
    EXPECT_EQ(GetValueFieldObject(view, 0, id, 0, value), 1);
    EXPECT_EQ(std::string(value), "");
    // The view has only layer 0, so index 1 is refused with -1.
    EXPECT_EQ(SetGPCObj(view, 1, result), -1);
    DeleteGPCObj(result);
  }
  // The far square does not touch a, so their overlap is empty and cannot become an object.
  PvGpcPolygon* none = GPCClip(&a.polygon, &far.polygon, 1);
  EXPECT_EQ(IsGPCEmpty(none), 1);
  EXPECT_EQ(SetGPCObj(view, 0, none), -1);
  DeleteGPCObj(none);
  EXPECT_EQ(GPCClip(&a.polygon, nullptr, 1), nullptr);
  EXPECT_EQ(GPCClip(&a.polygon, &b.polygon, 7), nullptr);
  DeleteGPCObj(nullptr);
}

TEST_F(GpcInterface, ObjectsReadBackAsPolygons) {
  const HostSquare square(1, 2, 3);
  const int32_t region = SetGPCObj(view, 0, &square.polygon);
  PvGpcPolygon* back = GetGPCObjById(view, 0, region);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->num_contours, 1);
  EXPECT_EQ(back->hole[0], 0);
  // vertex[4] repeats the first corner (1, 2), and vertex[2] is the opposite corner, with y = 2 +
  // 3.
  ASSERT_EQ(back->contour[0].num_vertices, 5);  // stored closed
  EXPECT_EQ(back->contour[0].vertex[4].x, 1);
  EXPECT_EQ(back->contour[0].vertex[2].y, 5);
  DeleteGPCObj(back);

  const TPointD line[] = {{0, 0}, {5, 5}};
  EXPECT_EQ(GetGPCObjById(view, 0, CreateObj(view, 0, line, 2, 32)), nullptr);
  EXPECT_EQ(GetGPCObjById(view, 0, 12345), nullptr);
  EXPECT_EQ(GetGPCObjById(view, 3, region), nullptr);
}

}  // namespace
