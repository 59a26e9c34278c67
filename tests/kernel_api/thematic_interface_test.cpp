// Thematic classes and styles by scale range as a host reaches them through
// the library.
#include "polvex.h"
#include "support/host_objects.h"
#include "support/index_calls.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

using pv::test::AsPicture;
using pv::test::IndexCall;
using pv::test::kNoResult;

// In pv_colorref red sits in the low byte, while QRgb holds it in the high byte. Each pair below
// names the same colour in the two byte orders.
constexpr pv_colorref kRedRef = 0x0000FF, kWhiteRef = 0xFFFFFF;
constexpr QRgb kRed = 0xFF0000, kWhite = 0xFFFFFF;

// A hostless view on a white 200 x 100 image with one layer over [0,100] x [0,50]
// and one area in its middle.
class ThematicInterface : public ::testing::Test {
 protected:
  ThematicInterface() : surface(200, 100, QImage::Format_RGB32) {
    // The surface starts white, so any pixel the kernel does not paint reads back as kWhite.
    surface.fill(kWhite);
    view = CreateMapViewByCanvas(AsPicture(&surface));
    // The client rectangle covers the whole surface, so window pixels and image pixels coincide.
    SetClientRect(view, 0, 0, 200, 100);
  }
  ~ThematicInterface() override { MapFree(view); }
  void AddLayerWithArea() {
    ASSERT_EQ(CreateLay(view, "plain", 0, 0, 100, 50, 2, 0, 0, nullptr, 0), 0);
    const TPointD square[] = {{20, 10}, {80, 10}, {80, 40}, {20, 40}};
    // Type 1 << 7 is the region kind. The square spans [20,80] x [10,40], so the map point (50,
    // 25) sampled by CentreAfterDrawing lies inside it.
    area = CreateObj(view, 0, square, 4, 1 << 7);
    ASSERT_GE(area, 0);
  }
  // The scale factor: window pixels per map unit.
  double Scale() {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    MapToWindowXY(view, &x0, &y0, 0, 0);
    MapToWindowXY(view, &x1, &y1, 100, 0);
    // Example: if map x 0 and 100 land on window x 0 and 200, the result is 2 pixels per map unit.
    return (x1 - x0) / 100.0;
  }
  QRgb CentreAfterDrawing() {
    FullReDraw(view);
    int32_t x = 0, y = 0;
    MapToWindowXY(view, &x, &y, 50, 25);
    // Format_RGB32 pixels carry 0xFF in the alpha byte; the mask drops it so the result compares
    // with kRed and kWhite.
    return surface.pixel(x, y) & 0xFFFFFFu;
  }
  // Reads layer 0's parameter record into a 512-byte buffer, overwrites the four bytes at offset 4
  // with the mode, and writes the record back; the tests use 2 to draw by class styles and 4 to
  // draw by scale-range styles.
  void SetStyleMode(int32_t mode) {
    std::array<uint8_t, 512> record;
    GetViewParam(view, 0, record.data());
    std::memcpy(record.data() + 4, &mode, 4);
    SetViewParam(view, 0, record.data());
  }

  QImage surface;
  PvMapView* view = nullptr;
  int32_t area = -1;
};

TEST_F(ThematicInterface, BadLayerIndicesGiveTheFailureValues) {
  AddLayerWithArea();
  const std::vector<IndexCall> calls = {
      {"GetThematicCount", [](PvMapView* v, int32_t i) { return GetThematicCount(v, i); }, -1},
      {"ClearThematic", [](PvMapView* v, int32_t i) { ClearThematic(v, i); return kNoResult; }, kNoResult},
      {"AddClassItemPen", [](PvMapView* v, int32_t i) { return AddClassItemPen(v, i, kRedRef, 2, 1); }, -1},
      {"AddClassItemBrush",
       [](PvMapView* v, int32_t i) { return AddClassItemBrush(v, i, kRedRef, kWhiteRef, 2, 0); }, -1},
      {"AddClassItemSymb",
       [](PvMapView* v, int32_t i) { return AddClassItemSymb(v, i, "Symbol", 0, 70, 12, kRedRef); }, -1},
      {"SetClassItemPen",
       [](PvMapView* v, int32_t i) { SetClassItemPen(v, i, 0, kRedRef, 2, 1); return kNoResult; }, kNoResult},
      {"SetClassItemBrush",
       [](PvMapView* v, int32_t i) { SetClassItemBrush(v, i, 0, kRedRef, kWhiteRef, 2, 0); return kNoResult; },
       kNoResult},
      {"SetClassItemSymb",
       [](PvMapView* v, int32_t i) { SetClassItemSymb(v, i, 0, nullptr, 0, 70, 12, kRedRef); return kNoResult; },
       kNoResult},
      {"DeleteClassItem", [](PvMapView* v, int32_t i) { DeleteClassItem(v, i, 1); return kNoResult; }, kNoResult},
      {"SetClassObj", [](PvMapView* v, int32_t i) { return SetClassObj(v, i, 0, 0); }, 0},
      {"GetClassObj", [](PvMapView* v, int32_t i) { return GetClassObj(v, i, 0); }, -1},
      {"ClearClassObjs", [](PvMapView* v, int32_t i) { ClearClassObjs(v, i); return kNoResult; }, kNoResult},
      {"InitScaleThematic", [](PvMapView* v, int32_t i) { return InitScaleThematic(v, i, 2, 2); }, 0},
      {"AddScaleRange", [](PvMapView* v, int32_t i) { return AddScaleRange(v, i, 0, 10); }, -1},
      {"SetScaleClassObj", [](PvMapView* v, int32_t i) { return SetScaleClassObj(v, i, 0, 0, 0); }, 0},
      {"AddScaleClassItemPen",
       [](PvMapView* v, int32_t i) { return AddScaleClassItemPen(v, i, 0, 0, kRedRef, 2, 1); }, 0},
      {"AddScaleClassItemBrush",
       [](PvMapView* v, int32_t i) { return AddScaleClassItemBrush(v, i, 0, 0, kRedRef, kWhiteRef, 2, 0); }, 0},
      {"AddScaleClassItemSymb",
       [](PvMapView* v, int32_t i) { return AddScaleClassItemSymb(v, i, 0, 0, "Symbol", 0, 70, 12, kRedRef); }, 0},
      {"SetScaleClassItemPen",
       [](PvMapView* v, int32_t i) { return SetScaleClassItemPen(v, i, 0, 0, kRedRef, 2, 1); }, 0},
      {"SetScaleClassItemBrush",
       [](PvMapView* v, int32_t i) { return SetScaleClassItemBrush(v, i, 0, 0, kRedRef, kWhiteRef, 2, 0); }, 0},
      {"SetScaleClassItemSymb",
       [](PvMapView* v, int32_t i) { return SetScaleClassItemSymb(v, i, 0, 0, "Symbol", 0, 70, 12, kRedRef); }, 0},
  };
  // For each entry, the third field is the result expected when the call gets an index outside the
  // layer list, with kNoResult for calls that return nothing. The lambda then checks that layer 0
  // kept its single thematic entry and the area its class 0.
  pv::test::ExpectRefusedOutsideList(view, calls, [&] {
    EXPECT_EQ(GetThematicCount(view, 0), 1);
    EXPECT_EQ(GetClassObj(view, 0, area), 0);
  });
}

TEST_F(ThematicInterface, ClassesThroughTheLibrary) {
  AddLayerWithArea();
  // A new layer already counts one thematic entry, so the first added item gets number 1 and the
  // pen item number 2, making three in all.
  const int32_t red = AddClassItemBrush(view, 0, kRedRef, kWhiteRef, 2, 0);
  EXPECT_EQ(red, 1);
  EXPECT_EQ(AddClassItemPen(view, 0, kRedRef, 2, 1), 2);
  EXPECT_EQ(GetThematicCount(view, 0), 3);
  // Class 3 is out of range with three entries (0 to 2), so the object is not assigned and
  // SetClassObj returns 0.
  EXPECT_EQ(SetClassObj(view, 0, area, 3), 0);
  EXPECT_EQ(SetClassObj(view, 0, area, red), 1);
  EXPECT_EQ(CentreAfterDrawing(), kWhite);  // own styles
  SetStyleMode(2);
  // In mode 2 the area is painted with its class's red brush.
  EXPECT_EQ(CentreAfterDrawing(), kRed);
  // Deleting the area's class sends the area back to class 0 and drops the count to 2, so the
  // centre is white again.
  DeleteClassItem(view, 0, red);
  EXPECT_EQ(GetClassObj(view, 0, area), 0);
  EXPECT_EQ(GetThematicCount(view, 0), 2);
  EXPECT_EQ(CentreAfterDrawing(), kWhite);
  ClearThematic(view, 0);
  // Clearing leaves only the entry every layer starts with.
  EXPECT_EQ(GetThematicCount(view, 0), 1);
}

TEST_F(ThematicInterface, ScaleRangesThroughTheLibraryFollowTheZoom) {
  AddLayerWithArea();
  FixupLayers(view);
  // k is measured after FixupLayers, so the range [k/2, 2k] added below holds the current zoom.
  const double k = Scale();
  ASSERT_GT(k, 0);
  EXPECT_EQ(AddScaleRange(view, 0, k / 2, k * 2), -1);  // no scale thematic yet
  // InitScaleThematic returns 1 once it has set up the scale thematic.
  ASSERT_EQ(InitScaleThematic(view, 0, 1, 1), 1);
  // The first range gets index 0, which the class calls below use as their range argument.
  ASSERT_EQ(AddScaleRange(view, 0, k / 2, k * 2), 0);
  ASSERT_EQ(AddScaleClassItemBrush(view, 0, 0, 0, kRedRef, kWhiteRef, 2, 0), 1);
  ASSERT_EQ(SetScaleClassItemPen(view, 0, 0, 0, kRedRef, 2, 1), 1);
  EXPECT_EQ(AddScaleClassItemBrush(view, 0, 1, 0, kRedRef, kWhiteRef, 2, 0), 0);  // range n
  // Puts the area in class 0 of range 0, whose brush is the red one added above.
  ASSERT_EQ(SetScaleClassObj(view, 0, 0, 0, area), 1);
  // Mode 4 draws by the style of the range that holds the current scale.
  SetStyleMode(4);
  EXPECT_EQ(CentreAfterDrawing(), kRed);
  FixupScope(view, -1000, -500, 1100, 550);  // k about a twentieth: no range holds it
  ASSERT_LT(Scale(), k / 2);
  // With no range holding the scale, the area falls back to its own style and the centre stays
  // white.
  EXPECT_EQ(CentreAfterDrawing(), kWhite);
  FixupLayers(view);
  // FixupLayers brings back the zoom measured as k, which lies inside range 0 again.
  EXPECT_EQ(CentreAfterDrawing(), kRed);
}

}  // namespace
