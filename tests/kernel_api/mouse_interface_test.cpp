// The mouse exports on a hostless view: the host calls the handlers itself,
// the view inverts the band on the host's image and answers position queries.
#include "polvex.h"
#include "support/host_objects.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

namespace {

using pv::test::AsPicture;

constexpr QRgb kWhite = 0xFFFFFF;

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

class MouseInterface : public ::testing::Test {
 protected:
  MouseInterface() : surface(200, 100, QImage::Format_RGB32) {
    surface.fill(kWhite);
    view = CreateMapViewByCanvas(AsPicture(&surface));
    SetClientRect(view, 0, 0, 200, 100);
    EXPECT_GE(CreateLay(view, "plain", 0, 0, 100, 50, 2, 0, 0, nullptr, 0), 0);
  }
  ~MouseInterface() override { MapFree(view); }

  double MapX(int32_t px) {
    double x = 0, y = 0;
    WindowToMapXY(view, &x, &y, px, 50);
    return x;
  }

  QImage surface;
  PvMapView* view = nullptr;
};

TEST_F(MouseInterface, BandIsInvertedOnTheHostsImageAndEscRestoresIt) {
  ASSERT_TRUE(ChangeMode(view, 1));
  const QImage before = surface.copy();
  const double spanBefore = MapX(100) - MapX(0);
  // Bits beyond the one-byte set are dropped, not taken for buttons.
  MouseDownSmp(view, 0, 8 | 0x100, 20, 20);
  MouseMoveSmp(view, 8 | 0x200, 60, 50);
  EXPECT_EQ(At(surface, 20, 20), 0u);
  EXPECT_EQ(At(surface, 21, 20), kWhite);
  EXPECT_EQ(At(surface, 60, 30), 0u);  // down the far edge
  EscKey(view);
  EXPECT_EQ(surface, before);
  MouseUpSmp(view, 0, 0, 60, 50);
  EXPECT_EQ(MapX(100) - MapX(0), spanBefore);  // Esc left nothing for the release to zoom
}

TEST_F(MouseInterface, PositionWheelAndKeysFollowTheLastMove) {
  MouseMoveSmp(view, 0, 50, 40);
  int32_t px = -1, py = -1;
  double x = 0, y = 0, lon = 7, lat = 7;
  GetMousePos(view, &px, &py, &x, &y);
  double ex = 0, ey = 0;
  WindowToMapXY(view, &ex, &ey, 50, 40);
  EXPECT_EQ(px, 50);
  EXPECT_EQ(py, 40);
  EXPECT_DOUBLE_EQ(x, ex);
  EXPECT_DOUBLE_EQ(y, ey);
  px = py = -1;
  EXPECT_EQ(GetMousePosAdv(view, &px, &py, &x, &y, &lon, &lat), 0);  // no projection to give degrees
  EXPECT_EQ(px, 50);
  GetMousePos(view, nullptr, nullptr, nullptr, nullptr);

  // The wheel of a view without a window zooms at the last move and leaves the flag alone.
  const double spanBefore = MapX(100) - MapX(0);
  EXPECT_EQ(MouseWheelSmp(view, 0, 120, 999, 999, 0), 0);
  EXPECT_NEAR(spanBefore / (MapX(100) - MapX(0)), std::pow(1.5, 0.6), 1e-9);
  double stillX = 0, stillY = 0;
  WindowToMapXY(view, &stillX, &stillY, 50, 40);
  EXPECT_NEAR(stillX, ex, 1e-6 * spanBefore);
  EXPECT_EQ(MouseWheelSmp(view, 0, -120, 0, 0, 1), 1);

  const double atTwenty = MapX(20);
  KeyMoving(view, 8, 0);
  EXPECT_NEAR(MapX(28), atTwenty, 1e-9);
  KeyMovingAdv(view, -3, 0, 3);
  EXPECT_NEAR(MapX(25), atTwenty, 1e-9);
}

}  // namespace
