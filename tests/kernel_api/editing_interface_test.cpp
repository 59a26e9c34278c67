// Drawing and editing through the exports on a hostless view: bands and edit
// outlines restore the host's image exactly, the Delete key on a node,
// grouping and ungrouping, and pictures of a band, an outline and a merged
// region for a person to look at.
#include "polvex.h"
#include "support/host_objects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <vector>

namespace {

using pv::test::AsPicture;

// Region objects are made with mask bit 7 (128).
constexpr int32_t kRegionMask = 1 << 7;
// Button and key flags passed to the Smp mouse calls.
constexpr int32_t kLeftHeld = 8;
constexpr int32_t kAlt = 2;

class EditingInterface : public ::testing::Test {
 protected:
  // The 200 x 100 pixel window shows layer 0, which spans 100 x 50 map units, so each map unit is
  // 2 pixels; layer 0 is also the edit layer.
  EditingInterface() : surface(200, 100, QImage::Format_RGB32) {
    surface.fill(0xFFFFFF);
    view = CreateMapViewByCanvas(AsPicture(&surface));
    SetClientRect(view, 0, 0, 200, 100);
    EXPECT_EQ(CreateLay(view, "plain", 0, 0, 100, 50, 2, 0, 0, nullptr, 0), 0);
    SetEditLay(view, 0);
  }
  ~EditingInterface() override { MapFree(view); }

  // A region of the ring (closed by the kernel); its id.
  int32_t Region(std::vector<TPointD> ring) {
    // The ring is passed as given; the kernel closes it, so a four-point square comes back with
    // five vertices.
    return CreateObj(view, 0, ring.data(), static_cast<int32_t>(ring.size()), kRegionMask);
  }
  void Save(const char* name) {
    // Images are written under TEST_OUTPUT_DIR/kernel_api for viewing and are never compared
    // against anything.
    const QString folder = QString::fromLocal8Bit(TEST_OUTPUT_DIR) + "/kernel_api";
    QDir().mkpath(folder);
    surface.save(folder + "/" + name);
  }

  QImage surface;
  PvMapView* view = nullptr;
};

TEST_F(EditingInterface, BandsAndOutlinesLeaveTheImageAsItWas) {
  const int32_t square = Region({{10, 10}, {40, 10}, {40, 40}, {10, 40}});
  FullReDraw(view);
  // Each case is a mode whose drag draws a band, except mode 3, which needs the square selected so
  // that the drag draws its edit outline.
  const struct {
    uint8_t mode;
    bool selectFirst;
  } cases[] = {{9, false}, {13, false}, {10, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(ChangeMode(view, c.mode));
    if (c.selectFirst) SetSelectObj(view, 0, square, 1);
    // The redraw comes after the selection so that before already includes how the selection is
    // drawn.
    FullReDraw(view);
    const QImage before = surface.copy();
    MouseDownSmp(view, 0, kLeftHeld, 50, 50);
    for (int step = 1; step <= 30; ++step) MouseMoveSmp(view, kLeftHeld, 50 + 3 * step, 50 - step);
    EXPECT_NE(surface, before);
    if (c.mode == 9) Save("ellipse_band.png");
    if (c.selectFirst) Save("edit_outline.png");
    // EscKey must restore the image exactly; the release and ClearLaySelection after it reset the
    // view for the next case.
    EscKey(view);
    EXPECT_EQ(surface, before);
    MouseUpSmp(view, 0, 0, 140, 20);
    ClearLaySelection(view, 0);
  }
}

TEST_F(EditingInterface, AnAltDragMergesARegionAsAHole) {
  const int32_t big = Region({{10, 5}, {60, 5}, {60, 45}, {10, 45}});
  const int32_t small = Region({{70, 20}, {90, 20}, {90, 40}, {70, 40}});
  ASSERT_TRUE(ChangeMode(view, 3));
  SetSelectObj(view, 0, small, 1);
  // From (80, 30) on pixel (160, 40) to (40, 25) on pixel (80, 50).
  MouseDownSmp(view, 0, kLeftHeld | kAlt, 160, 40);
  // Alt is held through to the release, so the drop merges the selected small region into big as a
  // hole.
  MouseMoveSmp(view, kLeftHeld | kAlt, 120, 45);
  MouseMoveSmp(view, kLeftHeld | kAlt, 80, 50);
  MouseUpSmp(view, 0, kAlt, 80, 50);
  // small is gone, and big gains a second part flagged as a hole; that part's first x is 70
  // shifted by the drag, 70 + (40 − 80) = 30.
  EXPECT_EQ(IsExistObj(view, 0, small), 0);
  ASSERT_EQ(GetNumPartsObj(view, 0, big), 2);
  std::vector<TPointD> ring(5);
  int32_t hole = 0;
  ASSERT_TRUE(GetVertexObjAdv(view, 0, big, 1, ring.data(), &hole));
  EXPECT_EQ(hole, 1);
  double fromX = 0, toX = 0, y = 0;
  WindowToMapXY(view, &fromX, &y, 160, 40);
  WindowToMapXY(view, &toX, &y, 80, 50);
  EXPECT_NEAR(ring[0].x, 70.0 + (toX - fromX), 1e-9);
  FullReDraw(view);
  Save("merged_region.png");
}

TEST_F(EditingInterface, TheDeleteKeyTakesANodeOrTheSelection) {
  const int32_t triangle = Region({{60, 10}, {90, 10}, {75, 40}});
  // In node mode DelKeySafe deletes nothing and returns 0, while DelKey removes the node; the
  // triangle is left with three vertices and comes back as a polyline.
  ASSERT_TRUE(SetEditNodeMode(view, triangle, 1));
  EXPECT_TRUE(IsEditNode(view));
  EXPECT_EQ(DelKeySafe(view), 0);
  EXPECT_EQ(DelKey(view), 1);
  EXPECT_EQ(GetTypeObj(view, 0, triangle), 1 << 5);  // a polyline
  EXPECT_EQ(GetNumVertexObj(view, 0, triangle, 0), 3);

  ASSERT_TRUE(SetEditNodeMode(view, -1, 0));
  SetSelectObj(view, 0, triangle, 1);
  EXPECT_EQ(DelKey(view), 1);
  EXPECT_EQ(IsExistObj(view, 0, triangle), 0);
  // With no edit layer, DelKey returns a negative value and grouping does nothing.
  SetEditLay(view, -1);
  EXPECT_LT(DelKey(view), 0);
  EXPECT_EQ(GroupSelObjs(view, 0), 0);
}

TEST_F(EditingInterface, GroupingSetsHoleFlagsByDepthUnlessSimple) {
  // Both rounds run on the same view with new objects; ClearLaySelection at the end keeps the next
  // round's selection to its own pair.
  for (const pv_bool simple : {0, 1}) {
    SCOPED_TRACE(simple);
    const int32_t outer = Region({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    const int32_t inner = Region({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    SetSelectObj(view, 0, inner, 1);
    SetSelectObj(view, 0, outer, 1);
    // The inner ring comes first in the selection; depth puts the outer ring first.
    ASSERT_EQ(GroupSelObjs(view, simple), 1);
    // The group keeps the id of the first selected object (inner) and deletes outer.
    EXPECT_EQ(IsExistObj(view, 0, outer), 0);
    ASSERT_EQ(GetNumPartsObj(view, 0, inner), 2);
    std::vector<TPointD> ring(5);
    int32_t holes[2] = {-1, -1};
    GetVertexObjAdv(view, 0, inner, 0, ring.data(), &holes[0]);
    // This call overwrites ring with part 1, so ring[1].x shows which ring came second: 20 (inner)
    // when depth orders the parts, 40 (outer) when simple keeps the selection order.
    GetVertexObjAdv(view, 0, inner, 1, ring.data(), &holes[1]);
    EXPECT_EQ(holes[0], 0);
    EXPECT_EQ(holes[1], simple ? 0 : 1);
    EXPECT_DOUBLE_EQ(ring[1].x, simple ? 40.0 : 20.0);
    ClearLaySelection(view, 0);
  }
}

TEST_F(EditingInterface, UngroupingGivesOneObjectPerLaterPart) {
  const int32_t source = Region({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const TPointD second[] = {{20, 0}, {30, 0}, {30, 10}, {20, 0}};
  const TPointD third[] = {{40, 0}, {50, 0}, {50, 10}, {40, 0}};
  // Part 1 is given the hole flag and part 2 is not; both rings are passed already closed.
  ASSERT_TRUE(SetVertexObjAdv(view, 0, source, 1, second, 4, 1));
  ASSERT_TRUE(SetVertexObjAdv(view, 0, source, 2, third, 4, 0));
  const int32_t before = GetAmountAllObjects(view, 0);
  // Each part after the first becomes its own object: the call returns 2, and source keeps one
  // part.
  EXPECT_EQ(UnGroupObj(view, 0, source), 2);
  EXPECT_EQ(GetNumPartsObj(view, 0, source), 1);
  EXPECT_EQ(GetAmountAllObjects(view, 0), before + 2);
  // With only one part left, or on layer 7, nothing is split and the call returns 0.
  EXPECT_EQ(UnGroupObj(view, 0, source), 0);
  EXPECT_EQ(UnGroupObj(view, 7, source), 0);
}

}  // namespace
