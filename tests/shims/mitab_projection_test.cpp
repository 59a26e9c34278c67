// Coordinate systems through the table library: the record read from tables
// that ogr2ogr wrote, and copies written with that record unchanged, which
// GDAL and PROJ must find in the very same system.
#include "kernel/model/projection/tab_proj_record.h"
#include "shims/mitab/mitab_cdecl.h"
#include "tests/shims/gdal_handles.h"

#include <cpl_conv.h>
#include <gtest/gtest.h>
#include <proj.h>

#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <optional>
#include <cstring>
#include <string>
#include <utility>

namespace {

using polvex::TTabProjRecord;
using shim_test::Fixture;
using shim_test::Srs;

struct SystemCase {
  const char* name;  // the fixture srs_<name>.tab
  int epsg;          // the code the fixture was made from; 0 for a PROJ definition
  int projId, datumId, ellipsoidId;
  std::array<double, 6> params;
};

// Ellipsoid numbers are MapInfo's (Australian National, 2, shares its axes with
// South American 1969 and wins as the lower number); Krasovsky 3, WGS 84 28.
const SystemCase kSystems[] = {
    {"wgs84", 4326, 1, 104, 28, {}},
    {"gk7", 28407, 8, 1001, 3, {39, 0, 1, 7500000, 0, 0}},
    {"utm37n", 32637, 8, 104, 28, {39, 0, 0.9996, 500000, 0, 0}},
    {"utm23s", 32723, 8, 104, 28, {-45, 0, 0.9996, 500000, 10000000, 0}},
    {"sad69_utm23s", 29193, 8, 92, 2, {-45, 0, 0.9996, 500000, 10000000, 0}},
    {"nad27", 4267, 1, 62, 7, {}},
    {"lambert93", 2154, 3, 33, 0, {3, 46.5, 44, 49, 700000, 6600000}},
    {"lcc_krass", 0, 3, 9999, 3, {40, 50, 45, 60, 1000000, 200000}},
};

std::string TablePath(const SystemCase& c) { return Fixture(std::string("srs_") + c.name + ".tab"); }

struct Read {
  TTabProjRecord record;
  double x = 0, y = 0;  // the table's one point
};

Read ReadTable(const std::string& path) {
  Read read;
  mitab_handle table = mitab_c_open(path.c_str());
  EXPECT_NE(table, nullptr) << path;
  if (!table) return read;
  std::memcpy(&read.record, mitab_c_get_projinfo(table), sizeof read.record);
  const int id = mitab_c_next_feature_id(table, -1);
  if (mitab_feature f = mitab_c_read_feature(table, id)) {
    read.x = mitab_c_get_vertex_x(f, 0, 0);
    read.y = mitab_c_get_vertex_y(f, 0, 0);
    mitab_c_destroy_feature(f);
  }
  mitab_c_close(table);
  return read;
}

// A table of one point written with the record as given; the result of
// setting the record.
int WriteTable(const std::string& path, TTabProjRecord record, double x, double y) {
  const double margin = record.projId == 1 ? 1 : 1000;
  mitab_handle table = mitab_c_create(path.c_str(), "tab", "", y + margin, y - margin, x + margin, x - margin);
  EXPECT_NE(table, nullptr) << path;
  if (!table) return -1;
  const int set = mitab_c_set_projinfo(table, &record);
  mitab_feature point = mitab_c_create_feature(table, 1);
  mitab_c_set_points(point, 0, 1, &x, &y);
  EXPECT_EQ(mitab_c_write_feature(table, point), 1);
  mitab_c_destroy_feature(point);
  mitab_c_close(table);
  return set;
}

std::string CoordSysOf(const Srs& srs) {
  char* text = nullptr;
  std::string result;
  if (srs && OSRExportToMICoordSys(srs.get(), &text) == OGRERR_NONE && text) result = text;
  CPLFree(text);
  return result;
}

// PROJ's own judgement of two systems, from GDAL's WKT of each.
bool ProjFindsEquivalent(const Srs& a, const Srs& b) {
  const char* options[] = {"FORMAT=WKT2_2019", nullptr};
  char* wktA = nullptr;
  char* wktB = nullptr;
  OSRExportToWktEx(a.get(), &wktA, options);
  OSRExportToWktEx(b.get(), &wktB, options);
  PJ_CONTEXT* context = proj_context_create();
  PJ* crsA = proj_create(context, wktA);
  PJ* crsB = proj_create(context, wktB);
  const bool same = crsA && crsB && proj_is_equivalent_to(crsA, crsB, PJ_COMP_EQUIVALENT);
  proj_destroy(crsA);
  proj_destroy(crsB);
  proj_context_destroy(context);
  CPLFree(wktA);
  CPLFree(wktB);
  return same;
}

// The EPSG code GDAL finds most likely for a system; 0 when it finds none.
int BestEpsgMatch(const Srs& srs) {
  int count = 0;
  int* confidences = nullptr;
  OGRSpatialReferenceH* matches = OSRFindMatches(srs.get(), nullptr, &count, &confidences);
  int code = 0;
  if (count > 0 && OSRGetAuthorityName(matches[0], nullptr) &&
      std::strcmp(OSRGetAuthorityName(matches[0], nullptr), "EPSG") == 0)
    code = std::atoi(OSRGetAuthorityCode(matches[0], nullptr));
  OSRFreeSRSArray(matches);
  CPLFree(confidences);
  return code;
}

// A point of a system taken by PROJ to degrees on WGS 84 (longitude,
// latitude); nothing when PROJ takes neither the system nor the point.
std::optional<std::array<double, 2>> ProjDegrees(const std::string& definition, double x, double y) {
  PJ_CONTEXT* context = proj_context_create();
  proj_log_level(context, PJ_LOG_NONE);
  PJ* source = proj_create(context, definition.c_str());
  PJ* wgs84 = proj_create(context, "EPSG:4326");
  PJ* raw = source && wgs84 ? proj_create_crs_to_crs_from_pj(context, source, wgs84, nullptr, nullptr) : nullptr;
  PJ* transform = raw ? proj_normalize_for_visualization(context, raw) : nullptr;
  std::optional<std::array<double, 2>> degrees;
  if (transform) {
    PJ_COORD point = proj_coord(x, y, 0, 0);
    point = proj_trans(transform, PJ_FWD, point);
    if (std::isfinite(point.xy.x) && std::isfinite(point.xy.y)) degrees = std::array<double, 2>{point.xy.x, point.xy.y};
  }
  for (PJ* object : {transform, raw, wgs84, source}) proj_destroy(object);
  proj_context_destroy(context);
  return degrees;
}

std::string ProjDefinitionOfTable(const std::string& path) {
  mitab_handle table = mitab_c_open(path.c_str());
  EXPECT_NE(table, nullptr) << path;
  if (!table) return {};
  std::string definition = mitab_c_get_proj_definition(table);
  mitab_c_close(table);
  return definition;
}

class MitabProjection : public ::testing::Test {
 protected:
  std::string Out(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(MitabProjection, TheRecordOfATableHoldsItsWholeSystem) {
  for (const SystemCase& c : kSystems) {
    SCOPED_TRACE(c.name);
    const TTabProjRecord r = ReadTable(TablePath(c)).record;
    EXPECT_EQ(r.projId, c.projId);
    EXPECT_EQ(r.datumId, c.datumId);
    EXPECT_EQ(r.ellipsoidId, c.ellipsoidId);
    EXPECT_EQ(r.unitsId, c.projId == 1 ? 13 : 7);
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(r.projParams[k], c.params[k]) << "parameter " << k;
  }
}

TEST_F(MitabProjection, ATableWrittenWithTheRecordItReadIsInTheSameSystem) {
  for (const SystemCase& c : kSystems) {
    SCOPED_TRACE(c.name);
    const Read read = ReadTable(TablePath(c));
    const std::string copy = Out(std::string(c.name) + ".tab");
    ASSERT_EQ(WriteTable(copy, read.record, read.x, read.y), 0);

    const Srs original = shim_test::SrsOfTable(TablePath(c));
    const Srs written = shim_test::SrsOfTable(copy);
    ASSERT_TRUE(original && written);
    EXPECT_EQ(CoordSysOf(written), CoordSysOf(original));
    EXPECT_TRUE(OSRIsSame(written.get(), original.get()));
    EXPECT_TRUE(ProjFindsEquivalent(written, original));
    if (c.epsg) {
      EXPECT_EQ(BestEpsgMatch(written), c.epsg);
    }
    // And the copy reads back as the same record.
    const TTabProjRecord again = ReadTable(copy).record;
    EXPECT_EQ(again.datumId, read.record.datumId);
    EXPECT_EQ(again.ellipsoidId, read.record.ellipsoidId);
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(again.projParams[k], read.record.projParams[k]);
  }
}

TEST_F(MitabProjection, ADatumNumberLeftFromAnotherEllipsoidGivesWayToTheRecordsEllipsoidAndShifts) {
  // A NAD 27 table whose record was turned into Gauss-Kruger zone 7 on
  // Krasovsky with the Pulkovo 1942 shifts, its datum number left as it was.
  TTabProjRecord r = ReadTable(Fixture("srs_nad27.tab")).record;
  ASSERT_EQ(r.datumId, 62);
  r.projId = 8;
  r.unitsId = 7;
  r.ellipsoidId = 3;
  const double params[6] = {39, 0, 1, 7500000, 0, 0};
  const double shifts[3] = {24, -123, -94};
  const double datumParams[5] = {-0.02, 0.25, 0.13, 1.1, 0};
  std::memcpy(r.projParams, params, sizeof params);
  std::memcpy(r.datumShift, shifts, sizeof shifts);
  std::memcpy(r.datumParams, datumParams, sizeof datumParams);
  const std::string copy = Out("turned.tab");
  ASSERT_EQ(WriteTable(copy, r, 7413000, 6176000), 0);
  EXPECT_EQ(CoordSysOf(shim_test::SrsOfTable(copy)), "Earth Projection 8, 1001, \"m\", 39, 0, 1, 7500000, 0");
}

TEST_F(MitabProjection, RecordsWithoutADatumNumberAreWrittenFromTheirEllipsoid) {
  struct Case {
    const char* name;
    int projId, ellipsoidId;
    const char* coordSys;
  };
  // As a new layer's record comes: datum 0, only the kernel's ellipsoids.
  const Case cases[] = {
      {"wgs84", 1, 28, "Earth Projection 1, 104"},
      {"utm", 8, 28, "Earth Projection 8, 104, \"m\", 39, 0, 0.9996, 500000, 0"},
      {"intl", 1, 29, "Earth Projection 1, 999, 4, 0, 0, 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTabProjRecord r;
    r.projId = static_cast<uint8_t>(c.projId);
    r.ellipsoidId = static_cast<uint8_t>(c.ellipsoidId);
    r.unitsId = c.projId == 1 ? 13 : 7;
    if (c.projId == 8) {
      r.projParams[0] = 39;
      r.projParams[2] = 0.9996;
      r.projParams[3] = 500000;
    }
    const std::string copy = Out(std::string(c.name) + ".tab");
    ASSERT_EQ(WriteTable(copy, r, c.projId == 1 ? 39 : 500000, c.projId == 1 ? 55 : 6000000), 0);
    EXPECT_EQ(CoordSysOf(shim_test::SrsOfTable(copy)), c.coordSys);
    EXPECT_EQ(ReadTable(copy).record.ellipsoidId, c.ellipsoidId);
  }
}

// The system the library hands to PROJ places each table's point where PROJ
// places it from the system the table was made in: the EPSG code, or the
// PROJ string with its shifts. Pulkovo 1942 (which GDAL reads with no shift)
// goes through the datum's own shift to WGS 84, not through a guess.
TEST_F(MitabProjection, TheProjDefinitionPlacesATablesPointAsItsOwnSystemDoes) {
  const char* const lccKrass =
      "+proj=lcc +lat_0=50 +lat_1=45 +lat_2=60 +lon_0=40 +x_0=1000000 +y_0=200000 +ellps=krass "
      "+towgs84=23.92,-141.27,-80.9,0,0.35,0.82,-0.12 +units=m +type=crs";
  for (const SystemCase& c : kSystems) {
    SCOPED_TRACE(c.name);
    const Read read = ReadTable(TablePath(c));
    const std::string definition = ProjDefinitionOfTable(TablePath(c));
    ASSERT_FALSE(definition.empty());
    const auto placed = ProjDegrees(definition, read.x, read.y);
    const auto expected = ProjDegrees(c.epsg ? "EPSG:" + std::to_string(c.epsg) : std::string(lccKrass), read.x, read.y);
    ASSERT_TRUE(placed && expected);
    // Within a centimetre.
    EXPECT_NEAR((*placed)[0], (*expected)[0], 1e-7);
    EXPECT_NEAR((*placed)[1], (*expected)[1], 1e-7);
  }
}

// Tables the kernel writes on Krasovsky (its record: no datum number, the
// ellipsoid and seven shift parameters) and one in World Mercator reach PROJ
// whole; plain coordinates have no definition. With the kernel's own shifts
// (MapInfo's for Pulkovo 1942) GDAL writes the datum's number, and PROJ takes
// the datum's shift as for the EPSG system; other shifts stay in the table.
TEST_F(MitabProjection, KernelWrittenShiftsWorldMercatorAndPlainCoordinates) {
  struct Case {
    const char* name;
    std::array<double, 8> shifts;  // dx, dy, dz, rx, ry, rz, scale, prime meridian
    const char* coordSys;
    std::string sameAs;  // the system PROJ must find the table's point in
  };
  const Case cases[] = {
      {"kernel", {24, -123, -94, -0.02, 0.25, 0.13, 1.1, 0},
       "Earth Projection 8, 1001, \"m\", 93, 0, 1, 16500000, 0", "EPSG:28416"},
      // MapInfo turns its rotations the other way from PROJ's position vector.
      {"shifted", {23.57, -140.95, -79.8, 0, -0.35, -0.79, 0.22, 0},
       "Earth Projection 8, 9999, 3, 23.57, -140.95, -79.8, 0, -0.35, -0.79, 0.22, 0, \"m\", 93, 0, 1, 16500000, 0",
       "+proj=tmerc +lon_0=93 +k=1 +x_0=16500000 +y_0=0 +ellps=krass "
       "+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +type=crs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTabProjRecord krasovsky;
    krasovsky.projId = 8;
    krasovsky.unitsId = 7;
    krasovsky.ellipsoidId = 3;
    const double params[6] = {93, 0, 1, 16500000, 0, 0};
    std::memcpy(krasovsky.projParams, params, sizeof params);
    std::memcpy(krasovsky.datumShift, c.shifts.data(), sizeof krasovsky.datumShift);
    std::memcpy(krasovsky.datumParams, c.shifts.data() + 3, sizeof krasovsky.datumParams);
    const std::string gauss = Out(std::string(c.name) + ".tab");
    ASSERT_EQ(WriteTable(gauss, krasovsky, 16500000, 6200000), 0);
    ASSERT_EQ(CoordSysOf(shim_test::SrsOfTable(gauss)), c.coordSys);
    const auto placed = ProjDegrees(ProjDefinitionOfTable(gauss), 16500000, 6200000);
    const auto expected = ProjDegrees(c.sameAs, 16500000, 6200000);
    ASSERT_TRUE(placed && expected);
    EXPECT_NEAR((*placed)[0], (*expected)[0], 1e-7);
    EXPECT_NEAR((*placed)[1], (*expected)[1], 1e-7);
  }

  TTabProjRecord mercator;
  mercator.projId = 10;
  mercator.datumId = 104;
  mercator.unitsId = 7;
  mercator.ellipsoidId = 28;
  const std::string world = Out("world_mercator.tab");
  ASSERT_EQ(WriteTable(world, mercator, 10018754.17, 7558415.66), 0);
  const auto onWorld = ProjDegrees(ProjDefinitionOfTable(world), 10018754.17, 7558415.66);
  const auto onEpsg = ProjDegrees("EPSG:3395", 10018754.17, 7558415.66);
  ASSERT_TRUE(onWorld && onEpsg);
  EXPECT_NEAR((*onWorld)[0], 90, 1e-6);
  EXPECT_NEAR((*onWorld)[1], (*onEpsg)[1], 1e-7);

  TTabProjRecord plain;
  plain.projId = 0;
  plain.unitsId = 7;
  const std::string flat = Out("plain.tab");
  ASSERT_EQ(WriteTable(flat, plain, 10, 10), 0);
  EXPECT_EQ(ProjDefinitionOfTable(flat), "");
  EXPECT_STREQ(mitab_c_get_proj_definition(nullptr), "");
}

// Every unit of plain coordinates reads back as itself, with the clause GDAL
// itself writes for the table.
TEST_F(MitabProjection, PlainCoordinatesKeepTheirUnit) {
  const std::pair<int, const char*> units[] = {{0, "mi"}, {1, "km"}, {2, "in"}, {3, "ft"}, {4, "yd"},
                                              {5, "mm"}, {6, "cm"}, {7, "m"}, {8, "survey ft"}, {9, "nmi"},
                                              {30, "li"}, {31, "ch"}, {32, "rd"}};
  for (const auto& [id, name] : units) {
    SCOPED_TRACE(name);
    TTabProjRecord r;
    r.projId = 0;
    r.unitsId = static_cast<uint8_t>(id);
    const std::string copy = Out("plain_" + std::to_string(id) + ".tab");
    ASSERT_EQ(WriteTable(copy, r, 10, 10), 0);
    const TTabProjRecord again = ReadTable(copy).record;
    EXPECT_EQ(again.projId, 0);
    EXPECT_EQ(again.unitsId, id);
    mitab_handle table = mitab_c_open(copy.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(std::string(mitab_c_get_mif_coordsys(table)), CoordSysOf(shim_test::SrsOfTable(copy)));
    EXPECT_EQ(std::string(mitab_c_get_mif_coordsys(table)), std::string("NonEarth Units \"") + name + "\"");
    mitab_c_close(table);
  }
}

}  // namespace
