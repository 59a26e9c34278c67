/*
 * Tests for projection records. A record is built from a kind code, a zone and a unit code, then
 * turned into a proj4 definition string and a PROJ handle for forward and inverse conversion.
 * Records are compared with SameProj and classified back into a kind and zone with ProjKindOf.
 * They also round-trip through a 48-byte file image. The kinds tested are 2 (plain), 3
 * (Gauss-Krüger transverse Mercator on Krasovsky), 4 (UTM on WGS84) and 5 (longitude/latitude),
 * with 1 returned for any other projection.
 */
#include "kernel/model/projection/proj_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace polvex {
namespace {

// Pi/180, for turning degrees into the radians that pj_fwd takes and pj_inv returns.
constexpr double kDeg = 0.017453292519943295;

TEST(ProjInfo, DefinitionsAreExact) {
  struct Case {
    int32_t kind, zone, unit;
    const char* definition;
  };
  const Case cases[] = {
      {3, 7, 7,
       "+proj=tmerc +ellps=krass +units=m +lat_0=0 +lon_0=39 +k=1.0 +x_0=7500000 +y_0=0 +no_defs no_defs <>"},
      {4, 37, 7, "+proj=utm +ellps=WGS84 +units=m +zone=37 +datum=WGS84 +no_defs no_defs <>"},
      {5, 0, 13, "+proj=longlat +ellps=intl +units=m +no_defs no_defs <>"},
      {3, 7, 1,
       "+proj=tmerc +ellps=krass +units=km +lat_0=0 +lon_0=39 +k=1.0 +x_0=7500000 +y_0=0 +no_defs no_defs <>"},
      {4, 0, 13, "+proj=longlat +ellps=WGS84 +units=m +zone=0 +datum=WGS84 +no_defs no_defs <>"},
  };
  for (const Case& c : cases) {
    const TProjInfo p = MakeProjInfoOfKind(c.kind, c.zone, c.unit, nullptr, true);
    // The strings must match character for character, and each of these records must also have
    // built a handle.
    EXPECT_EQ(Proj4Definition(p), c.definition) << c.kind << "/" << c.zone << "/" << c.unit;
    EXPECT_NE(p.handle, nullptr) << c.definition;
  }
  // A record filled by hand. Fractional values print in their shortest exact form, for example
  // 37.5 and 1234567.125.
  TProjInfo odd;
  odd.lon0 = 37.5;
  odd.x0 = 1234567.125;
  odd.type = PROJ_TMERC;
  odd.ellipsoid = ELLPS_KRASOVSKY;
  odd.unitCode = 6;
  EXPECT_EQ(Proj4Definition(odd),
            "+proj=tmerc +ellps=krass +units=cm +lat_0=0 +lon_0=37.5 +k=1.0 +x_0=1234567.125 +y_0=0 +no_defs no_defs <>");
  odd.y0 = -5000000.5;
  EXPECT_EQ(Proj4Definition(odd), "+proj=tmerc +ellps=krass +units=cm +lat_0=0 +lon_0=37.5 +k=1.0 +x_0=1234567.125 "
                                  "+y_0=-5000000.5 +no_defs no_defs <>");
  // A UTM record names its hemisphere by its false northing.
  TProjInfo south = MakeProjInfoOfKind(4, 23, 7, nullptr, true);
  // Proj4Definition reads `y0` from the record, so setting the false northing is enough to make
  // `+south` appear.
  south.y0 = kUtmSouthNorthing;
  EXPECT_EQ(Proj4Definition(south), "+proj=utm +ellps=WGS84 +units=m +zone=23 +south +datum=WGS84 +no_defs no_defs <>");
}

TEST(ProjInfo, UnsupportedRecordsHaveNoHandle) {
  // A plain record (kind 2, unit 7) gets unit size 0.001 and no PROJ handle.
  TProjInfo plain = MakeProjInfoOfKind(2, 0, 7, nullptr, true);
  EXPECT_EQ(plain.type, PROJ_PLAIN);
  EXPECT_DOUBLE_EQ(plain.unitSize, 0.001);
  EXPECT_EQ(CreateProj4Handle(plain), nullptr);
  TProjInfo tmercIntl;
  tmercIntl.type = PROJ_TMERC;
  tmercIntl.ellipsoid = ELLPS_INTERNATIONAL;
  EXPECT_EQ(CreateProj4Handle(tmercIntl), nullptr);
  // A definition with an empty projection name gives a null handle rather than a default
  // projection.
  EXPECT_EQ(pj_init_plus("+proj= +ellps=krass"), nullptr);
}

TEST(ProjInfo, ZoneRules) {
  EXPECT_EQ(GaussKrugerZoneOf(39.0), 7);
  // Gauss-Krüger zones are 6 degrees wide with central meridian 6n - 3, so zone 7 covers 36 up to
  // 39 + 3. Exactly 36 falls in zone 7, while 35.99 falls in zone 6.
  EXPECT_EQ(GaussKrugerZoneOf(36.0), 7);  // a border belongs to the zone to its east
  EXPECT_EQ(GaussKrugerZoneOf(35.99), 6);
  EXPECT_EQ(UTMZoneOf(39.0), 37);
  // Numbers that are no longitude have no zone (and no number out of range).
  for (const double lon : {1.96e213, 1e300, -2e10, 360.5, double(INFINITY), -double(INFINITY), double(NAN)}) {
    EXPECT_FALSE(IsZoneLongitude(lon)) << lon;
    EXPECT_EQ(GaussKrugerZoneOf(lon), 0) << lon;
    EXPECT_EQ(UTMZoneOf(lon), 0) << lon;
  }
  // Whichever turn a longitude is written in, its zone is one of 1-60: grids
  // east of 180 degrees come with their meridians written west of Greenwich.
  const struct {
    double lon;
    int32_t gaussKruger, utm;
  } turns[] = {
      {-177.0, 31, 1},  {183.0, 31, 1},  {-171.0, 32, 2},   {189.0, 32, 2},   {177.0, 30, 60},
      {-183.0, 30, 60}, {-3.0, 60, 30},  {357.0, 60, 30},   {-360.0, 1, 31},  {360.0, 1, 31},
      {0.0, 1, 31},     {-180.0, 31, 1}, {180.0, 31, 1},    {-45.0, 53, 23},  {315.0, 53, 23},
      {359.999999, 60, 30}, {-1e-12, 60, 30},
  };
  // Longitudes are taken modulo 360, so 183 and -177 share GK zone 31 (meridian 6*31 - 3 = 183)
  // and UTM zone 1. -1e-12 counts as just under 360, which gives GK 60 and UTM 30.
  for (const auto& t : turns) {
    EXPECT_EQ(GaussKrugerZoneOf(t.lon), t.gaussKruger) << t.lon;
    EXPECT_EQ(UTMZoneOf(t.lon), t.utm) << t.lon;
  }
  double lon0, x0;
  // For zone 7 the meridian is 6*7 - 3 = 39 and the false easting carries the zone number:
  // 7*1000000 + 500000. UTM zone 37 has meridian (37 - 30)*6 - 3 = 39 and easting 500000.
  GaussKrugerZoneParams(7, lon0, x0);
  EXPECT_EQ(lon0, 39.0);
  EXPECT_EQ(x0, 7500000.0);
  UTMZoneParams(37, lon0, x0);
  EXPECT_EQ(lon0, 39.0);
  EXPECT_EQ(x0, 500000.0);
  EXPECT_STREQ(UnitName(0), "ml");
  EXPECT_DOUBLE_EQ(UnitToKm(0), 1.6093);
  EXPECT_STREQ(UnitName(13), "m");
}

TEST(ProjInfo, GaussKrugerAndUtmConversions) {
  struct Case {
    int32_t kind, zone, unit;
    double x, y;
  };
  const Case cases[] = {
      {3, 7, 7, 7500000.00, 6097337.19},
      {4, 37, 7, 500000.00, 6094791.42},
      {3, 7, 1, 7500.0, 6097.33719},
  };
  for (const Case& c : cases) {
    TProjInfo p = MakeProjInfoOfKind(c.kind, c.zone, c.unit, nullptr, true);
    // 39 E lies on both zones' central meridian, so the easting equals the false easting exactly.
    // With unit 1 every value is a thousandth of the metre value, so the tolerance shrinks by the
    // same factor.
    const ProjUV xy = pj_fwd({39.0 * kDeg, 55.0 * kDeg}, p.handle.get());
    const double tolerance = c.unit == 1 ? 0.00001 : 0.01;
    EXPECT_NEAR(xy.u, c.x, tolerance);
    EXPECT_NEAR(xy.v, c.y, tolerance);
    const ProjUV back = pj_inv(xy, p.handle.get());
    EXPECT_NEAR(back.u / kDeg, 39.0, 1e-9);
    EXPECT_NEAR(back.v / kDeg, 55.0, 1e-9);
  }
}

TEST(ProjInfo, ASouthernUtmZoneConvertsAsProjDoes) {
  // Easting 500000, northing 7000000 in UTM zone 23 South (EPSG:32723) is
  // 45 W, 27.1224696415507 S by PROJ's own transform into EPSG:4326.
  TProjInfo south = MakeProjInfoOfKind(4, 23, 7, nullptr, true);
  south.y0 = kUtmSouthNorthing;
  // The handle is rebuilt after `y0` changes, so the conversions below use the southern record as
  // it now stands.
  InitProjHandle(south);
  const ProjUV lonLat = pj_inv({500000, 7000000}, south.handle.get());
  EXPECT_NEAR(lonLat.u / kDeg, -45.0, 1e-9);
  EXPECT_NEAR(lonLat.v / kDeg, -27.1224696415507, 1e-9);
  const ProjUV back = pj_fwd(lonLat, south.handle.get());
  EXPECT_NEAR(back.u, 500000, 1e-6);
  EXPECT_NEAR(back.v, 7000000, 1e-6);
  // A copy keeps the hemisphere.
  const TProjInfo copy = CloneProjInfo(south);
  EXPECT_EQ(copy.y0, kUtmSouthNorthing);
  EXPECT_NEAR(pj_inv({500000, 7000000}, copy.handle.get()).v / kDeg, -27.1224696415507, 1e-9);
}

TEST(ProjInfo, SameProjComparesWhatDecidesAConversion) {
  const TProjInfo gk7 = MakeProjInfoOfKind(3, 7, 7, nullptr, true);
  const TProjInfo utm7 = MakeProjInfoOfKind(4, 7, 7, nullptr, true);
  EXPECT_EQ(SameProj(gk7, MakeProjInfoOfKind(3, 7, 7, nullptr, true)), 1);
  EXPECT_EQ(SameProj(gk7, utm7), 0);
  TProjInfo gk7NoZonePrefix;
  CopyProjInfo(gk7NoZonePrefix, gk7);
  // Gauss-Krüger zone 7 without the zone prefix in its easting is a different grid, so SameProj
  // returns 0. The same holds for a different unit or false northing.
  gk7NoZonePrefix.x0 = 500000;
  EXPECT_EQ(SameProj(gk7, gk7NoZonePrefix), 0);
  EXPECT_EQ(SameProj(gk7, MakeProjInfoOfKind(3, 7, 1, nullptr, true)), 0);
  TProjInfo utm7South;
  CopyProjInfo(utm7South, utm7);
  utm7South.y0 = kUtmSouthNorthing;
  EXPECT_EQ(SameProj(utm7, utm7South), 0);
  // Two plain records are equal only when their units match, and a plain record never equals a
  // zoned one.
  EXPECT_EQ(SameProj(MakeProjInfoOfKind(2, 0, 7, nullptr, true), MakeProjInfoOfKind(2, 0, 1, nullptr, true)), 0);
  EXPECT_EQ(SameProj(MakeProjInfoOfKind(2, 0, 7, nullptr, true), MakeProjInfoOfKind(2, 0, 7, nullptr, true)), 1);
  EXPECT_EQ(SameProj(gk7, MakeProjInfoOfKind(2, 0, 7, nullptr, true)), 0);
}

TEST(ProjInfo, KindsRoundTripAndCopiesOwnNoHandle) {
  int32_t zone = -1;
  EXPECT_EQ(ProjKindOf(MakeProjInfoOfKind(3, 7, 7, nullptr, true), zone), 3);
  EXPECT_EQ(zone, 7);
  EXPECT_EQ(ProjKindOf(MakeProjInfoOfKind(4, 37, 7, nullptr, true), zone), 4);
  EXPECT_EQ(zone, 37);
  // Made with unit 13, the record still classifies as kind 4 but reports no zone.
  EXPECT_EQ(ProjKindOf(MakeProjInfoOfKind(4, 37, 13, nullptr, true), zone), 4);
  EXPECT_EQ(zone, 0);
  EXPECT_EQ(ProjKindOf(MakeProjInfoOfKind(5, 0, 13, nullptr, true), zone), 5);
  EXPECT_EQ(ProjKindOf(MakeProjInfoOfKind(2, 0, 1, nullptr, true), zone), 2);
  // Systems that are no zone, nor degrees, are another projection on any
  // ellipsoid: Mercator (10), Lambert (3), Albers (9), and a transverse
  // Mercator on the International ellipsoid.
  const struct {
    int32_t type, ellipsoid;
  } others[] = {{10, ELLPS_WGS84}, {3, ELLPS_KRASOVSKY}, {9, ELLPS_WGS84}, {PROJ_TMERC, ELLPS_INTERNATIONAL},
                {PROJ_TMERC, 7}};
  for (const auto& o : others) {
    TProjInfo p;
    p.type = o.type;
    p.ellipsoid = o.ellipsoid;
    p.unitCode = kUnitMetre;
    p.zone = 37;
    p.lon0 = 39;
    // `zone` is reset to -1 each time, so the check proves ProjKindOf writes 0 itself.
    zone = -1;
    EXPECT_EQ(ProjKindOf(p, zone), 1) << o.type << " " << o.ellipsoid;
    EXPECT_EQ(zone, 0);
  }
  // Degrees keep unitSize 1.0 on a layer's record.
  EXPECT_DOUBLE_EQ(MakeProjInfoOfKind(3, 7, 13, nullptr, true).unitSize, 1.0);
  EXPECT_EQ(MakeProjInfoOfKind(3, 7, 13, nullptr, true).type, PROJ_LONGLAT);

  const TProjInfo view = MakeProjInfoOfKind(4, 37, 7, nullptr, false);
  // Kind 0 with a source record copies that record, which then compares equal to the source, and
  // gives the copy its own handle object. Kind 0 without a source yields a plain record.
  const TProjInfo fromView = MakeProjInfoOfKind(0, 0, 0, &view, true);
  EXPECT_EQ(SameProj(fromView, view), 1);
  EXPECT_NE(fromView.handle, nullptr);
  EXPECT_NE(fromView.handle.get(), view.handle.get());
  EXPECT_EQ(MakeProjInfoOfKind(0, 0, 7, nullptr, true).type, PROJ_PLAIN);

  TProjInfo copy;
  // CopyProjInfo copies the fields but leaves the handle null.
  CopyProjInfo(copy, view);
  EXPECT_EQ(copy.handle, nullptr);
  EXPECT_EQ(copy.zone, 37);
}

TEST(ProjInfo, AGridIsAZoneOnlyWithTheZonesMeridianScaleAndFalseOrigin) {
  const struct {
    const char* name;
    bool utm;
    double lon0, lat0, scale, x0, y0;
    int32_t zone;  // 0: no zone
  } cases[] = {
      {"Gauss-Krueger 7", false, 39, 0, 1, 7500000, 0, 7},
      {"Gauss-Krueger 31 written west of 180", false, -177, 0, 1, 31500000, 0, 31},
      {"Moscow's local grid", false, 38.48333333333, 0, 1, 2250000, -5712900.566, 0},
      {"no zone number in the easting", false, 39, 0, 1, 500000, 0, 0},
      {"UTM scale", false, 39, 0, 0.9996, 7500000, 0, 0},
      {"meridian off the zone's", false, 38.5, 0, 1, 7500000, 0, 0},
      {"origin off the equator", false, 39, 10, 1, 7500000, 0, 0},
      {"UTM 37", true, 39, 0, 0.9996, 500000, 0, 37},
      {"UTM 23 south", true, -45, 0, 0.9996, 500000, 10000000, 23},
      {"Gauss-Krueger scale on WGS 84", true, 39, 0, 1, 7500000, 0, 0},
      {"scale 1 with the UTM easting", true, 39, 0, 1, 500000, 0, 0},
      {"another northing", true, 39, 0, 0.9996, 500000, 5000000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t zone = -1;
    // A Gauss-Krüger zone needs lat0 0, scale 1, y0 0, and an easting of zone*1000000 + 500000
    // whose zone's meridian equals lon0. UTM needs scale 0.9996, easting 500000 and northing 0 or
    // 10000000. Any mismatch gives false with zone 0.
    const bool isZone = c.utm ? IsUtmZone(c.lon0, c.lat0, c.scale, c.x0, c.y0, zone)
                              : IsGaussKrugerZone(c.lon0, c.lat0, c.scale, c.x0, c.y0, zone);
    EXPECT_EQ(isZone, c.zone != 0);
    EXPECT_EQ(zone, c.zone);
  }
}

TEST(ProjInfo, AGridThatIsNoZoneIsAnotherProjectionWithoutADefinition) {
  TProjInfo other;
  other.type = PROJ_TMERC;
  other.ellipsoid = ELLPS_KRASOVSKY;
  other.unitCode = kUnitMetre;
  other.lon0 = 38.48333333333;
  other.x0 = 2250000;
  other.y0 = -5712900.566;
  // With `otherGrid` set, this transverse Mercator record on Krasovsky classifies as kind 1, has
  // an empty definition and gets no handle.
  other.otherGrid = true;
  int32_t zone = -1;
  EXPECT_EQ(ProjKindOf(other, zone), 1);
  EXPECT_EQ(zone, 0);
  EXPECT_EQ(Proj4Definition(other), "");
  EXPECT_EQ(CreateProj4Handle(other), nullptr);
  // It stays such a grid through a copy and through the file image.
  EXPECT_EQ(ProjKindOf(CloneProjInfo(other), zone), 1);
  const TProjInfo back = ReadProjInfoImage(ProjInfoImage(other));
  EXPECT_TRUE(back.otherGrid);
  EXPECT_EQ(back.lon0, other.lon0);
  EXPECT_EQ(ProjKindOf(back, zone), 1);
  // A zone record stays a zone; one that only claims a zone number it does
  // not hold, or a zone outside 1-60, is named by no zone.
  TProjInfo gk7 = MakeProjInfoOfKind(3, 7, kUnitMetre, nullptr, false);
  EXPECT_FALSE(ReadProjInfoImage(ProjInfoImage(gk7)).otherGrid);
  EXPECT_EQ(SameProj(gk7, other), 0);
  // Changing the easting is enough to turn the record into kind 1.
  gk7.x0 = 500000;
  EXPECT_EQ(ProjKindOf(gk7, zone), 1);
  // Zone 0 for Gauss-Krüger and 61 for UTM lie outside 1-60. Such records get no handle, yet still
  // compare equal after an image round trip.
  for (const auto& [kind, outside] : {std::pair{3, 0}, std::pair{4, 61}}) {
    SCOPED_TRACE(outside);
    const TProjInfo made = MakeProjInfoOfKind(kind, outside, kUnitMetre, nullptr, true);
    EXPECT_EQ(ProjKindOf(made, zone), 1);
    // Converted by nothing, and the same grid once saved and read again.
    EXPECT_EQ(made.handle, nullptr);
    EXPECT_EQ(SameProj(ReadProjInfoImage(ProjInfoImage(made)), made), 1);
  }
}

TEST(ProjInfo, ImageIs48BytesWithTheHandleSlotZero) {
  const TProjInfo gk = MakeProjInfoOfKind(3, 7, 7, nullptr, false);
  const auto image = ProjInfoImage(gk);
  // Layout: unitSize at 0, type at 8, a 4-byte slot at 12, lon0 at 16, x0 at 24, ellipsoid at 32,
  // unit at 36, zone at 40, and the handle slot at 44.
  ASSERT_EQ(image.size(), 48u);
  double unitSize, lon0, x0;
  int32_t type, ellipsoid, unit, zone, handleSlot, reserved;
  std::memcpy(&unitSize, &image[0], 8);
  std::memcpy(&type, &image[8], 4);
  std::memcpy(&reserved, &image[12], 4);
  std::memcpy(&lon0, &image[16], 8);
  std::memcpy(&x0, &image[24], 8);
  std::memcpy(&ellipsoid, &image[32], 4);
  std::memcpy(&unit, &image[36], 4);
  std::memcpy(&zone, &image[40], 4);
  std::memcpy(&handleSlot, &image[44], 4);
  EXPECT_DOUBLE_EQ(unitSize, 0.001);
  EXPECT_EQ(type, 8);
  EXPECT_EQ(reserved, 0);
  EXPECT_EQ(lon0, 39.0);
  EXPECT_EQ(x0, 7500000.0);
  EXPECT_EQ(ellipsoid, 3);
  EXPECT_EQ(unit, 7);
  EXPECT_EQ(zone, 7);
  EXPECT_EQ(handleSlot, 0);
  // Reading the image back gives no handle, and writing that record again reproduces the same 48
  // bytes.
  const TProjInfo back = ReadProjInfoImage(image);
  EXPECT_EQ(back.handle, nullptr);
  EXPECT_EQ(ProjInfoImage(back), image);
}

TEST(ProjInfo, TheImageKeepsAUtmZoneSouthOfTheEquator) {
  TProjInfo south = MakeProjInfoOfKind(4, 23, 7, nullptr, false);
  south.y0 = kUtmSouthNorthing;
  auto image = ProjInfoImage(south);
  int32_t mark;
  // A southern UTM record stores 10000000 in the 4-byte slot at offset 12, and reading it back
  // restores `y0`.
  std::memcpy(&mark, &image[12], 4);
  EXPECT_EQ(mark, 10000000);
  EXPECT_EQ(ReadProjInfoImage(image).y0, kUtmSouthNorthing);
  EXPECT_EQ(SameProj(ReadProjInfoImage(image), south), 1);
  // Anything else in the padding, as older files may hold, names no southern zone.
  for (const int32_t other : {0, 1, 9999999, -10000000}) {
    // Only that exact value restores a southern zone. Any other value reads back as northing 0.
    std::memcpy(&image[12], &other, 4);
    EXPECT_EQ(ReadProjInfoImage(image).y0, 0.0) << other;
  }
  const TProjInfo north = MakeProjInfoOfKind(4, 23, 7, nullptr, false);
  std::memcpy(&mark, &ProjInfoImage(north)[12], 4);
  EXPECT_EQ(mark, 0);
}

}  // namespace
}  // namespace polvex
