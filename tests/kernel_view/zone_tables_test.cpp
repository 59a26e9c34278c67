// Tables GDAL wrote from EPSG codes and PROJ strings, opened as layers: grid
// zones (Gauss-Krueger zones east of 180 degrees and a UTM zone in kilometres
// among them) are named by their zone, converted to degrees where PROJ puts
// them and written back in the system they came in; systems the kernel does
// not convert (transverse Mercator grids that are no zone among them) stay
// where they are, say so when the view changes its projection, and are
// written back as they were read.
#include "kernel/view/drawing/view_projection.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/table_view_fixture.h"

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <proj.h>

#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <memory>

namespace {

using polvex::TLayer;
using polvex::TPointD;

std::string ZoneFixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/zones/" + name + ".tab"; }

// PROJ objects, released when they go.
struct PjDeleter {
  void operator()(PJ* pj) const { proj_destroy(pj); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

struct GdalDatasetCloser {
  void operator()(void* ds) const { GDALClose(ds); }
};

// What GDAL reads from a table: its coordinate system as WKT and its vertices.
struct GdalTable {
  std::string wkt;
  std::vector<TPointD> points;
};

GdalTable ReadWithGdal(const std::string& path) {
  GdalTable table;
  std::unique_ptr<void, GdalDatasetCloser> ds(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  if (!ds) return table;
  OGRLayerH layer = GDALDatasetGetLayer(ds.get(), 0);
  if (OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer)) {
    char* wkt = nullptr;
    const char* options[] = {"FORMAT=WKT2_2019", nullptr};
    if (OSRExportToWktEx(srs, &wkt, options) == OGRERR_NONE && wkt) table.wkt = wkt;
    CPLFree(wkt);
  }
  OGR_L_ResetReading(layer);
  for (OGRFeatureH f = OGR_L_GetNextFeature(layer); f; f = OGR_L_GetNextFeature(layer)) {
    OGRGeometryH g = OGR_F_GetGeometryRef(f);
    for (int i = 0; g && i < OGR_G_GetPointCount(g); ++i) table.points.push_back({OGR_G_GetX(g, i), OGR_G_GetY(g, i)});
    OGR_F_Destroy(f);
  }
  return table;
}

class ZoneTables : public TableView {
 protected:
  ZoneTables() { GDALAllRegister(); }
  ~ZoneTables() override { proj_context_destroy(ctx_); }

  PjPtr Crs(const std::string& text) const { return PjPtr(proj_create(ctx_, text.c_str())); }

  // Grid points of a system in degrees of its own geodetic system (the
  // kernel converts without datum shifts), longitude first.
  std::vector<TPointD> ToDegrees(const std::string& crsText, const std::vector<TPointD>& grid) const {
    const PjPtr crs = Crs(crsText);
    EXPECT_TRUE(crs) << crsText;
    const PjPtr geodetic(proj_crs_get_geodetic_crs(ctx_, crs.get()));
    const PjPtr raw(proj_create_crs_to_crs_from_pj(ctx_, crs.get(), geodetic.get(), nullptr, nullptr));
    const PjPtr op(proj_normalize_for_visualization(ctx_, raw.get()));
    std::vector<TPointD> degrees;
    for (const TPointD& p : grid) {
      const PJ_COORD c = proj_trans(op.get(), PJ_FWD, proj_coord(p.x, p.y, 0, 0));
      degrees.push_back({c.xy.x, c.xy.y});
    }
    return degrees;
  }

  // Whether the two coordinate systems are one (names aside).
  bool Equivalent(const std::string& a, const std::string& b) const {
    const PjPtr x = Crs(a), y = Crs(b);
    return x && y && proj_is_equivalent_to(x.get(), y.get(), PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS);
  }

  // Whether the grid of a system is the EPSG system's: the same projection,
  // meridian, scale and false origin (GDAL names the datum of a table its
  // own way, so the whole systems need not compare equal).
  bool SameGrid(const std::string& wkt, const std::string& epsg) const {
    const PjPtr x = Crs(wkt), y = Crs(epsg);
    if (!x || !y) return false;
    const PjPtr a(proj_crs_get_coordoperation(ctx_, x.get())), b(proj_crs_get_coordoperation(ctx_, y.get()));
    return a && b && proj_is_equivalent_to(a.get(), b.get(), PJ_COMP_EQUIVALENT);
  }

  std::string Written(TLayer& layer, const std::string& name) {
    const std::string path = dir_.filePath(QString::fromStdString(name) + ".tab").toStdString();
    const int32_t index = view_->GetLayIndexById(layer.GetLayId());
    EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
    return path;
  }

  std::array<int32_t, 3> ViewProj() const {
    std::array<int32_t, 3> p{-1, -1, -1};
    polvex::GetProj(*view_, p[0], p[1], p[2]);
    return p;
  }

  static void ExpectSamePoints(const std::vector<TPointD>& actual, const std::vector<TPointD>& expected, double within) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      // Longitudes a turn apart are the same meridian.
      EXPECT_NEAR(std::remainder(actual[i].x - expected[i].x, 360.0), 0.0, within) << i;
      EXPECT_NEAR(actual[i].y, expected[i].y, within) << i;
    }
  }

  static std::string ProjectionMessage(const std::string& path) {
    return "Ошибка проекции | Поддерживаются только проекции Гаусса-Крюгера, UTM и географические координаты. "
           "Слой не пересчитан: " +
           path;
  }

  PJ_CONTEXT* ctx_ = proj_context_create();
  QTemporaryDir dir_;
};

TEST_F(ZoneTables, AZoneTableIsNamedConvertedAndWrittenBackInItsSystem) {
  const struct {
    const char* name;
    const char* epsg;
    int32_t kind, zone, units;
  } cases[] = {
      {"gk04", "EPSG:28404", 3, 4, 7},    {"gk12", "EPSG:28412", 3, 12, 7},   {"gk31", "EPSG:28431", 3, 31, 7},
      {"gk32", "EPSG:28432", 3, 32, 7},   {"utm37n", "EPSG:32637", 4, 37, 7}, {"utm23s", "EPSG:32723", 4, 23, 7},
      {"utm37km", "+proj=utm +zone=37 +datum=WGS84 +units=km +type=crs", 4, 37, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_->CloseAll();
    TLayer* layer = Open(ZoneFixture(c.name));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_EQ(ViewProj(), (std::array<int32_t, 3>{c.kind, c.zone, c.units}));
    const GdalTable original = ReadWithGdal(ZoneFixture(c.name));
    ExpectSamePoints(Vertices(*layer), original.points, 1e-6);

    ASSERT_EQ(polvex::SetProj(*view_, 4, 0, 13), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    ExpectSamePoints(Vertices(*layer), ToDegrees(c.epsg, original.points), 1e-6);

    const GdalTable written = ReadWithGdal(Written(*layer, c.name));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_TRUE(Equivalent(written.wkt, original.wkt)) << written.wkt;
    EXPECT_TRUE(SameGrid(written.wkt, c.epsg)) << written.wkt;
    ExpectSamePoints(written.points, original.points, 1e-3);
  }
}

TEST_F(ZoneTables, ATableAddedBesideAZoneEastOf180LandsWherePROJPutsIt) {
  // Zone 32 added to a view in zone 31 is converted into zone 31's grid.
  ASSERT_NE(Open(ZoneFixture("gk31")), nullptr);
  TLayer* added = Open(ZoneFixture("gk32"));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  EXPECT_EQ(ViewProj(), (std::array<int32_t, 3>{3, 31, 7}));
  const std::vector<TPointD> expected = ToDegrees("EPSG:28432", ReadWithGdal(ZoneFixture("gk32")).points);
  ExpectSamePoints(ToDegrees("EPSG:28431", Vertices(*added)), expected, 1e-6);
}

TEST_F(ZoneTables, ASystemTheKernelDoesNotConvertStaysAndIsWrittenBackWhole) {
  const struct {
    std::string path;
    const char* sameAs;  // an EPSG system the written table must be, or null
  } cases[] = {
      {ZoneFixture("webmercator"), "EPSG:3857"},
      {ZoneFixture("albers"), "EPSG:5070"},
      {std::string(FIXTURES_DIR) + "/projection/lambert.tab", nullptr},
      // Transverse Mercator, but not the zone of its meridian: another scale
      // and false origin, a scale of 1 on WGS 84, a false easting without the
      // zone number.
      {ZoneFixture("msk50"), nullptr},
      {ZoneFixture("pulkovo95gk7"), nullptr},
      {ZoneFixture("pulkovo42cm39"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    view_->CloseAll();
    TLayer* layer = Open(c.path);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    // Another projection, not a zone of one the table is not in.
    EXPECT_EQ(ViewProj()[0], 1);
    const GdalTable original = ReadWithGdal(c.path);
    const std::vector<TPointD> before = Vertices(*layer);
    ExpectSamePoints(before, original.points, 1e-6);

    // Converted to degrees, the layer stays in its metres and says so once.
    ASSERT_EQ(polvex::SetProj(*view_, 4, 0, 13), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{ProjectionMessage(c.path)});
    ExpectSamePoints(Vertices(*layer), before, 0);

    const GdalTable written = ReadWithGdal(Written(*layer, "copy"));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_TRUE(Equivalent(written.wkt, original.wkt)) << written.wkt;
    if (c.sameAs) {
      EXPECT_TRUE(Equivalent(written.wkt, c.sameAs)) << written.wkt;
    }
    ExpectSamePoints(written.points, original.points, 1e-3);
  }
}

TEST_F(ZoneTables, EachLayerTheKernelCannotConvertIsReportedOncePerConversion) {
  const std::string lambert = std::string(FIXTURES_DIR) + "/projection/lambert.tab";
  const std::string albers = ZoneFixture("albers");
  TLayer* zone = Open(ZoneFixture("gk04"));
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  // Added to a Gauss-Krueger view, neither joins its grid.
  ASSERT_NE(Open(lambert), nullptr);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{ProjectionMessage(lambert)});
  ASSERT_NE(Open(albers), nullptr);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{ProjectionMessage(albers)});
  // Converted to degrees: the zone goes, each of the two says it stays.
  ASSERT_EQ(polvex::SetProj(*view_, 4, 0, 13), 1);
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>{ProjectionMessage(lambert), ProjectionMessage(albers)}));
  ExpectSamePoints(Vertices(*zone), ToDegrees("EPSG:28404", ReadWithGdal(ZoneFixture("gk04")).points), 1e-6);
  EXPECT_EQ(ViewProj(), (std::array<int32_t, 3>{4, 0, 13}));
}

}  // namespace
