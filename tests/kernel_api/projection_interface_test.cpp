// The projection and map-file exports as a host calls them: a view in a
// Gauss-Krueger zone answers the pointer's position in degrees, and its map
// goes through a file into another view.
#include "polvex.h"
#include "support/host_objects.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <string>

namespace {

using pv::test::AsPicture;

class ProjectionInterface : public ::testing::Test {
 protected:
  ProjectionInterface() : surface(200, 100, QImage::Format_RGB32) {
    surface.fill(0xFFFFFF);
    view = CreateMapViewByCanvas(AsPicture(&surface));
    SetClientRect(view, 0, 0, 200, 100);
  }
  ~ProjectionInterface() override { MapFree(view); }

  QImage surface;
  PvMapView* view = nullptr;
};

TEST_F(ProjectionInterface, ZoneViewGivesThePointerInDegrees) {
  ASSERT_EQ(SetProj(view, 3, 16, 7), 1);
  ASSERT_GE(CreateLay(view, "zone", 16400000, -50000, 16600000, 50000, 0, 0, 0, nullptr, 0), 0);
  int32_t kind = 0, zone = 0, units = 0;
  GetProj(view, &kind, &zone, &units);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(zone, 16);
  EXPECT_EQ(units, 7);
  EXPECT_EQ(SetProj(view, 7, 0, 7), 0);

  MouseMoveSmp(view, 0, 100, 50);
  int32_t px = 0, py = 0;
  double x = 0, y = 0, lon = 0, lat = 0;
  ASSERT_EQ(GetMousePosAdv(view, &px, &py, &x, &y, &lon, &lat), 1);
  // Near the zone's central meridian and the equator; a kilometre is about 0.009 degrees.
  EXPECT_NEAR(lon, 93.0 + (x - 16500000) / 111000.0, 0.01);
  EXPECT_NEAR(lat, y / 111000.0, 0.01);
}

TEST_F(ProjectionInterface, MapGoesThroughAFileIntoAnotherView) {
  ASSERT_GE(CreateLay(view, "plain", 0, 0, 100, 50, 2, 0, 7, nullptr, 0), 0);
  QTemporaryDir folder;
  const std::string file = folder.path().toStdString() + "/map.pvm";
  ASSERT_EQ(WriteToBinFile(view, file.c_str()), 1);
  EXPECT_EQ(WriteToBinFile(view, nullptr), 0);

  QImage other(200, 100, QImage::Format_RGB32);
  PvMapView* second = CreateMapViewByCanvas(AsPicture(&other));
  EXPECT_EQ(ReadFromBinFile(second, file.c_str()), 1);
  EXPECT_EQ(GetAmountLays(second), 1);
  EXPECT_STREQ(GetLayName(second, 0), "plain.tab");
  MapFree(second);
}

}  // namespace
