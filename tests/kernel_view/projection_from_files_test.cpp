// Coordinate systems that come with layer files: a shapefile joins the view's
// projection, a table written back keeps the system it was read in, and a
// table's transverse Mercator record with a meridian that is no longitude is
// refused with the projection message. A table in a southern UTM zone keeps
// its false northing: converted into degrees it lies where GDAL puts it.
#include "kernel/layerfiles/tab_projection.h"
#include "kernel/layerfiles/tab_writer.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/view/drawing/view_projection.h"
#include "kernel_view/table_view_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using polvex::TLayer;
using polvex::TTabProjRecord;

std::string ProjectionFixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/projection/" + name; }

// Longitude/latitude pairs of every vertex GDAL finds in a table, converted
// into WGS 84 degrees, in the table's order.
void CollectPairs(const QJsonArray& coordinates, std::vector<polvex::TPointD>& out) {
  if (coordinates.size() >= 2 && coordinates[0].isDouble()) {
    out.push_back({coordinates[0].toDouble(), coordinates[1].toDouble()});
    return;
  }
  for (const QJsonValue& inner : coordinates) CollectPairs(inner.toArray(), out);
}

std::vector<polvex::TPointD> GdalDegrees(const std::string& table) {
  QProcess p;
  p.start("ogr2ogr", {"-f", "GeoJSON", "-t_srs", "EPSG:4326", "-lco", "COORDINATE_PRECISION=12", "/vsistdout/",
                      QString::fromStdString(table)});
  EXPECT_TRUE(p.waitForFinished(30000));
  const QJsonDocument json = QJsonDocument::fromJson(p.readAllStandardOutput());
  std::vector<polvex::TPointD> pairs;
  for (const QJsonValue& feature : json.object()["features"].toArray())
    CollectPairs(feature.toObject()["geometry"].toObject()["coordinates"].toArray(), pairs);
  return pairs;
}

// Every field of a table projection record, in order, as numbers.
std::vector<double> Fields(const TTabProjRecord& r) {
  std::vector<double> fields = {double(r.projId), double(r.ellipsoidId), double(r.unitsId)};
  fields.insert(fields.end(), std::begin(r.projParams), std::end(r.projParams));
  fields.push_back(r.datumId);
  fields.insert(fields.end(), std::begin(r.datumShift), std::end(r.datumShift));
  fields.insert(fields.end(), std::begin(r.datumParams), std::end(r.datumParams));
  fields.push_back(r.affineFlag);
  fields.push_back(r.affineUnits);
  fields.insert(fields.end(), std::begin(r.affineParams), std::end(r.affineParams));
  return fields;
}

// The record a write hands to the table library, passed on to it.
TTabProjRecord g_passed;
int (*g_setProjInfo)(void*, void*) = nullptr;
int CapturePassedRecord(void* table, void* record) {
  std::memcpy(&g_passed, record, sizeof g_passed);
  return g_setProjInfo(table, record);
}

class ProjectionFromFiles : public TableView {
 protected:
  // Writes the layer through the view's table calls, keeping the record they are given.
  TTabProjRecord WrittenRecord(TLayer& layer, const char* name) {
    EXPECT_TRUE(view_->Libraries().LoadMitab(*view_));
    polvex::MitabCalls calls = view_->Libraries().Mitab();
    g_setProjInfo = calls.set_projinfo;
    calls.set_projinfo = CapturePassedRecord;
    g_passed = TTabProjRecord{};
    EXPECT_EQ(polvex::WriteToTabFile(layer, calls, Out(name)), 1);
    return g_passed;
  }
  std::string Out(const char* name) const { return dir_.filePath(name).toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(ProjectionFromFiles, AShapefileTakesTheViewsProjectionAndIsConvertedWithIt) {
  TLayer* table = Open(ProjectionFixture("degrees.tab"));
  TLayer* shapes = Open(ProjectionFixture("degrees.shp"));
  ASSERT_NE(table, nullptr);
  ASSERT_NE(shapes, nullptr);
  // The shapefile holds the view's record, in degrees.
  ASSERT_TRUE(shapes->Source().srcProj);
  EXPECT_EQ(shapes->Source().srcProj->type, polvex::PROJ_LONGLAT);
  EXPECT_EQ(shapes->Source().srcProj->ellipsoid, table->Source().srcProj->ellipsoid);
  EXPECT_EQ(shapes->Source().srcProj->unitCode, 13);
  int32_t kind = 0, zone = 0, units = 0;
  polvex::GetProj(*view_, kind, zone, units);
  EXPECT_EQ(units, 13);

  ASSERT_EQ(polvex::SetProj(*view_, 4, 37, 7), 1);
  polvex::GetProj(*view_, kind, zone, units);
  EXPECT_EQ((std::array{kind, zone, units}), (std::array{4, 37, 7}));
  // Both are in UTM metres now and still lie on each other.
  ASSERT_EQ(table->Content().objects.size(), shapes->Content().objects.size());
  for (size_t i = 0; i < table->Content().objects.size(); ++i) {
    const auto& a = table->Content().objects[i]->parts[0].points;
    const auto& b = shapes->Content().objects[i]->parts[0].points;
    ASSERT_EQ(a.size(), b.size());
    for (size_t j = 0; j < a.size(); ++j) {
      EXPECT_GT(a[j].x, 1e5);
      EXPECT_NEAR(a[j].x, b[j].x, 1e-6);
      EXPECT_NEAR(a[j].y, b[j].y, 1e-6);
    }
  }
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

TEST_F(ProjectionFromFiles, AShapefileAloneIsInPlainUnitsNamedDegrees) {
  ASSERT_NE(Open(ProjectionFixture("degrees.shp")), nullptr);
  int32_t kind = 0, zone = 0, units = 0;
  polvex::GetProj(*view_, kind, zone, units);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(units, 13);
}

TEST_F(ProjectionFromFiles, ATableWrittenBackKeepsTheSystemItWasReadIn) {
  for (const char* name : {"lambert.tab", "utm35s.tab"}) {
    SCOPED_TRACE(name);
    view_->CloseAll();
    TLayer* layer = Open(ProjectionFixture(name));
    ASSERT_NE(layer, nullptr);
    const TTabProjRecord read = layer->Source().tabProj;
    EXPECT_EQ(Fields(WrittenRecord(*layer, name)), Fields(read));
    // GDAL reads the written table in the system of the original.
    QProcess original, written;
    original.start("gdalsrsinfo", {"-o", "proj4", QString::fromStdString(ProjectionFixture(name))});
    written.start("gdalsrsinfo", {"-o", "proj4", QString::fromStdString(Out(name))});
    ASSERT_TRUE(original.waitForFinished(30000) && written.waitForFinished(30000));
    const QByteArray expected = original.readAllStandardOutput().trimmed();
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(written.readAllStandardOutput().trimmed().toStdString(), expected.toStdString());
  }
}

TEST_F(ProjectionFromFiles, ARecordTheKernelBuiltKeepsItsZone) {
  // The false easting is given in the table's units.
  const struct {
    int32_t kind, zone, units;
    std::vector<double> head;  // projection, ellipsoid, units, six parameters
  } cases[] = {
      {3, 7, 7, {8, 3, 7, 39, 0, 1.0, 7500000, 0, 0}},
      {4, 37, 7, {8, 28, 7, 39, 0, 0.9996, 500000, 0, 0}},
      {3, 7, 1, {8, 3, 1, 39, 0, 1.0, 7500, 0, 0}},
      {4, 37, 1, {8, 28, 1, 39, 0, 0.9996, 500, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.units));
    const int32_t id = polvex::CreateLay(*view_, "made", {0, 0, 10, 10}, c.kind, c.zone, c.units, {});
    ASSERT_GE(id, 0);
    TLayer& layer = *view_->LayerAt(view_->GetLayIndexById(id));
    const std::vector<double> fields = Fields(WrittenRecord(layer, "made.tab"));
    EXPECT_EQ(std::vector<double>(fields.begin(), fields.begin() + 9), c.head);
  }
}

TEST_F(ProjectionFromFiles, AMeridianThatIsNoLongitudeIsRefusedWithTheProjectionMessage) {
  const int32_t id = polvex::CreateLay(*view_, "t", {0, 0, 10, 10}, 2, 0, 7, {});
  ASSERT_GE(id, 0);
  TLayer& layer = *view_->LayerAt(view_->GetLayIndexById(id));
  TakeMessages();
  const double inf = std::numeric_limits<double>::infinity();
  for (const uint8_t ellipsoid : {3, 28}) {
    for (const double meridian : {1e300, -2e10, 361.0, inf, -inf, std::nan("")}) {
      SCOPED_TRACE(std::to_string(ellipsoid) + " " + std::to_string(meridian));
      TTabProjRecord& r = layer.Source().tabProj;
      r = TTabProjRecord{};
      r.projId = 8;
      r.ellipsoidId = ellipsoid;
      r.unitsId = 7;
      r.projParams[0] = meridian;
      r.projParams[3] = 500000;
      polvex::TabProjToProjInfo(layer);
      EXPECT_EQ(TakeMessages(),
                std::vector<std::string>{"Ошибка проекции | Поддерживаются только эллипсоиды Крассовского и WGS84"});
      ASSERT_TRUE(layer.Source().srcProj);
      EXPECT_EQ(layer.Source().srcProj->handle, nullptr);
      EXPECT_EQ(layer.Source().srcProj->zone, 0);
      EXPECT_EQ(layer.Source().srcProj->x0, 500000);
    }
  }
  // A meridian one turn away is still a longitude, that of its zone.
  TTabProjRecord& r = layer.Source().tabProj;
  r.projParams[0] = -357;
  r.projParams[2] = 1;
  r.projParams[3] = 1500000;
  r.ellipsoidId = 3;
  polvex::TabProjToProjInfo(layer);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  EXPECT_EQ(layer.Source().srcProj->zone, 1);
  EXPECT_EQ(layer.Source().srcProj->lon0, 3);
}

TEST_F(ProjectionFromFiles, AFalseNorthingIsReadAndWrittenInTheTablesUnits) {
  const int32_t id = polvex::CreateLay(*view_, "t", {0, 0, 10, 10}, 2, 0, 7, {});
  ASSERT_GE(id, 0);
  TLayer& layer = *view_->LayerAt(view_->GetLayIndexById(id));
  TakeMessages();
  const struct {
    uint8_t units;
    double easting, northing;  // 500 km and 10,000 km in those units
  } cases[] = {{7, 500000, 10000000}, {1, 500, 10000}, {3, 500000 / 0.3048, 10000000 / 0.3048}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.units));
    TTabProjRecord& r = layer.Source().tabProj;
    r = TTabProjRecord{};
    r.projId = 8;
    r.ellipsoidId = 28;
    r.unitsId = c.units;
    r.projParams[0] = -45;
    r.projParams[2] = 0.9996;
    r.projParams[3] = c.easting;
    r.projParams[4] = c.northing;
    polvex::TabProjToProjInfo(layer);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    ASSERT_TRUE(layer.Source().srcProj);
    EXPECT_NEAR(layer.Source().srcProj->y0, 1e7, 1e-6);
    EXPECT_NE(polvex::Proj4Definition(*layer.Source().srcProj).find(" +south "), std::string::npos);
    // Written from a record that differs from the table's, the northing goes
    // back in the units of the record written.
    polvex::TProjInfo north = polvex::CloneProjInfo(*layer.Source().srcProj);
    north.y0 = 0;
    polvex::ProjInfoToTabProj(layer, &north);
    EXPECT_EQ(r.projParams[4], 0);
    polvex::ProjInfoToTabProj(layer, layer.Source().srcProj.get());
    EXPECT_NEAR(r.projParams[4], c.northing, 1e-6);
  }
  // A false northing that is no number places the grid nowhere.
  for (const double northing : {std::numeric_limits<double>::infinity(), std::nan("")}) {
    layer.Source().tabProj.projParams[4] = northing;
    polvex::TabProjToProjInfo(layer);
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"Ошибка проекции | Поддерживаются только эллипсоиды Крассовского и WGS84"});
    EXPECT_EQ(layer.Source().srcProj->handle, nullptr);
  }
}

TEST_F(ProjectionFromFiles, ALayerMadeInTheViewsSouthernZoneIsWrittenSouthern) {
  const std::string original = std::string(FIXTURES_DIR) + "/shims/srs_utm23s.tab";
  ASSERT_NE(Open(original), nullptr);
  const int32_t id = polvex::CreateLay(*view_, "made", {0, 0, 10, 10}, 0, 0, 7, {});
  ASSERT_GE(id, 0);
  TLayer& layer = *view_->LayerAt(view_->GetLayIndexById(id));
  // The fixture's point, in the view's grid.
  const polvex::TPointD point{687000, 7460000};
  ASSERT_GE(polvex::CreateObjFromPoints(layer, &point, 1, polvex::FT_SYMBOL, 0), 0);
  const std::vector<double> fields = Fields(WrittenRecord(layer, "made.tab"));
  EXPECT_EQ(std::vector<double>(fields.begin(), fields.begin() + 9),
            (std::vector<double>{8, 28, 7, -45, 0, 0.9996, 500000, 10000000, 0}));
  // GDAL puts the written point where it puts the fixture's.
  const std::vector<polvex::TPointD> expected = GdalDegrees(original);
  const std::vector<polvex::TPointD> written = GdalDegrees(Out("made.tab"));
  ASSERT_EQ(written.size(), 1u);
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_NEAR(written[0].x, expected[0].x, 1e-9);
  EXPECT_NEAR(written[0].y, expected[0].y, 1e-9);
}

TEST_F(ProjectionFromFiles, ATableInASouthernUtmZoneConvertsToTheDegreesGdalGives) {
  constexpr double kRadToDeg = 57.29577951308232;
  const std::string tables[] = {std::string(FIXTURES_DIR) + "/shims/srs_utm23s.tab", ProjectionFixture("utm35s.tab")};
  // Straight into degrees, and through a northern UTM zone first (grid to grid).
  const std::vector<std::array<int32_t, 3>> routes[] = {{{5, 0, 13}}, {{4, 24, 7}, {5, 0, 13}}};
  for (const std::string& table : tables) {
    const std::vector<polvex::TPointD> expected = GdalDegrees(table);
    ASSERT_FALSE(expected.empty()) << table;
    EXPECT_LT(expected.front().y, 0) << table;  // south of the equator
    for (size_t r = 0; r < std::size(routes); ++r) {
      SCOPED_TRACE(table + " route " + std::to_string(r));
      view_->CloseAll();
      TLayer* layer = Open(table);
      ASSERT_NE(layer, nullptr);
      EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
      // The view took the table's system: its map points read as the same degrees.
      std::vector<polvex::TPointD> points = Vertices(*layer);
      ASSERT_EQ(points.size(), expected.size());
      for (size_t i = 0; i < points.size(); ++i) {
        double lat = 0, lon = 0;
        ASSERT_TRUE(polvex::MapToGeo(*view_, points[i].x, points[i].y, lat, lon));
        EXPECT_NEAR(lon * kRadToDeg, expected[i].x, 1e-9);
        EXPECT_NEAR(lat * kRadToDeg, expected[i].y, 1e-9);
      }
      for (const auto& [kind, zone, units] : routes[r]) ASSERT_EQ(polvex::SetProj(*view_, kind, zone, units), 1);
      points = Vertices(*layer);
      ASSERT_EQ(points.size(), expected.size());
      for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-9);
      }
    }
  }
}

TEST_F(ProjectionFromFiles, ASouthernUtmTableOnAnEllipsoidTheKernelCannotUseStaysInItsGrid) {
  // SAD69 is on the South American ellipsoid: refused on opening, and its
  // vertices are left in the table's grid rather than moved anywhere.
  TLayer* layer = Open(std::string(FIXTURES_DIR) + "/shims/srs_sad69_utm23s.tab");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{"Ошибка проекции | Поддерживаются только эллипсоиды Крассовского и WGS84"});
  ASSERT_EQ(polvex::SetProj(*view_, 5, 0, 13), 1);
  const std::vector<polvex::TPointD> points = Vertices(*layer);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0].x, 687000, 1e-3);
  EXPECT_NEAR(points[0].y, 7460000, 1e-3);
}

}  // namespace
