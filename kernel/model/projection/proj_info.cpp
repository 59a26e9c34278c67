#include "kernel/model/projection/proj_info.h"

#include <charconv>
#include <cmath>

#include "kernel/codecs/byte_image.h"

namespace polvex {

std::array<uint8_t, kProjInfoImageSize> ProjInfoImage(const TProjInfo& p) {
  std::array<uint8_t, kProjInfoImageSize> image{};
  PutF64(image, 0, p.unitSize);
  PutI32(image, 8, p.type);
  // The padding word after the type marks a UTM zone south of the equator by
  // its false northing in metres; it is 0 for every other record, as in the
  // files of the 32-bit kernel.
  if (p.type == PROJ_TMERC && p.ellipsoid == ELLPS_WGS84 && IsUtmSouthNorthing(p.y0))
    PutI32(image, 12, static_cast<int32_t>(kUtmSouthNorthing));
  PutF64(image, 16, p.lon0);
  PutF64(image, 24, p.x0);
  PutI32(image, 32, p.ellipsoid);
  PutI32(image, 36, p.unitCode);
  PutI32(image, 40, p.type == PROJ_TMERC && p.otherGrid ? 0 : p.zone);
  // 44: the handle slot, meaningless in a file.
  return image;
}

TProjInfo ReadProjInfoImage(std::span<const uint8_t, kProjInfoImageSize> image) {
  TProjInfo p;
  p.unitSize = GetF64(image, 0);
  p.type = GetI32(image, 8);
  p.lon0 = GetF64(image, 16);
  p.x0 = GetF64(image, 24);
  p.ellipsoid = GetI32(image, 32);
  p.unitCode = GetI32(image, 36);
  p.zone = GetI32(image, 40);
  p.otherGrid = p.type == PROJ_TMERC && !IsZoneNumber(p.zone);
  // Only the exact southern mark counts: older files may hold anything there.
  if (p.type == PROJ_TMERC && p.ellipsoid == ELLPS_WGS84 && GetI32(image, 12) == static_cast<int32_t>(kUtmSouthNorthing))
    p.y0 = kUtmSouthNorthing;
  return p;
}

void FreeProjHandle(TProjInfo& p) { p.handle.reset(); }

void CopyProjInfo(TProjInfo& target, const TProjInfo& source) {
  if (&target == &source) return;
  target.unitSize = source.unitSize;
  target.type = source.type;
  target.lon0 = source.lon0;
  target.x0 = source.x0;
  target.ellipsoid = source.ellipsoid;
  target.unitCode = source.unitCode;
  target.zone = source.zone;
  target.y0 = source.y0;
  target.otherGrid = source.otherGrid;
  target.handle.reset();
}

TProjInfo CloneProjInfo(const TProjInfo& source) {
  TProjInfo copy;
  CopyProjInfo(copy, source);
  if (copy.type != PROJ_PLAIN) InitProjHandle(copy);
  return copy;
}

std::string FormatProjNumber(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::string Proj4Definition(const TProjInfo& p) {
  std::string proj;
  if (p.type == PROJ_LONGLAT) {
    proj = "longlat";
  } else if (p.type == PROJ_TMERC && !p.otherGrid) {
    if (p.ellipsoid == ELLPS_KRASOVSKY)
      proj = "tmerc";
    else if (p.ellipsoid == ELLPS_WGS84)
      proj = "utm";
  } else {
    return {};
  }
  std::string ellps;
  if (p.ellipsoid == ELLPS_KRASOVSKY)
    ellps = "krass";
  else if (p.ellipsoid == ELLPS_WGS84)
    ellps = "WGS84";
  else if (p.ellipsoid == ELLPS_INTERNATIONAL)
    ellps = "intl";
  std::string definition = "+proj=" + proj + " +ellps=" + ellps + " +units=" + UnitName(p.unitCode);
  if (ellps == "krass") {
    definition += " +lat_0=0 +lon_0=" + FormatProjNumber(p.lon0) + " +k=1.0 +x_0=" + FormatProjNumber(p.x0) +
                  " +y_0=" + FormatProjNumber(p.y0);
  } else if (ellps == "WGS84") {
    // PROJ's UTM takes its false northing from the hemisphere alone.
    definition += " +zone=" + std::to_string(p.zone);
    if (p.type == PROJ_TMERC && IsUtmSouthNorthing(p.y0)) definition += " +south";
    definition += " +datum=WGS84";
  }
  definition += " +no_defs no_defs <>";
  return definition;
}

ProjHandle* CreateProj4Handle(TProjInfo& p) {
  p.handle.reset();
  const std::string definition = Proj4Definition(p);
  if (definition.empty()) return nullptr;
  p.handle.reset(pj_init_plus(definition.c_str()));
  return p.handle.get();
}

void InitProjHandle(TProjInfo& p) { CreateProj4Handle(p); }

int SameProj(const TProjInfo& a, const TProjInfo& b) {
  if (a.type != b.type) return 0;
  if (a.type == PROJ_PLAIN) return a.unitSize == b.unitSize ? 1 : 0;
  if (a.type == PROJ_TMERC) {
    // Zone and unit alone do not decide: Gauss-Krueger and UTM share zone numbers,
    // tables give the same zone with different false eastings, and a UTM zone
    // north of the equator differs from the same zone south of it by its northing.
    return (a.zone == b.zone && a.unitCode == b.unitCode && a.ellipsoid == b.ellipsoid && a.lon0 == b.lon0 &&
            a.x0 == b.x0 && a.y0 == b.y0 && a.otherGrid == b.otherGrid)
               ? 1
               : 0;
  }
  return 1;
}

const char* UnitName(int32_t unitCode) {
  switch (unitCode) {
    case 0: return "ml";
    case 1: return "km";
    case 2: return "in";
    case 3: return "ft";
    case 4: return "yd";
    case 5: return "mm";
    case 6: return "cm";
    default: return "m";
  }
}

double UnitToKm(int32_t unitCode) {
  switch (unitCode) {
    case 0: return 1.6093;
    case 1: return 1.0;
    case 2: return 2.54e-5;
    case 3: return 0.0003048;
    case 4: return 0.0009144;
    case 5: return 1e-6;
    case 6: return 1e-5;
    default: return 0.001;
  }
}

bool IsUtmSouthNorthing(double y0) { return std::fabs(y0 - kUtmSouthNorthing) < 0.001; }

void GaussKrugerZoneParams(int32_t zone, double& lon0, double& x0) {
  lon0 = 6.0 * zone - 3.0;
  x0 = zone * 1000000.0 + 500000.0;
}

namespace {

// Longitudes beyond one turn name no zone; the limit also keeps every zone
// number well inside the range of int32_t.
constexpr double kMaxZoneLongitude = 360.0;

}  // namespace

bool IsZoneLongitude(double lon) { return std::isfinite(lon) && std::fabs(lon) <= kMaxZoneLongitude; }

namespace {

// The longitude moved by whole turns into [from, from + 360). Grids east of
// 180 degrees are written with their meridians west of Greenwich (-177 for
// Gauss-Krueger zone 31) and may be written past a turn; the zone rules hold
// for one turn only.
double LongitudeFrom(double from, double lon) {
  double turned = std::fmod(lon - from, 360.0);
  if (turned < 0) turned += 360.0;
  // A value a rounding step below a whole turn lands on the turn itself.
  if (turned >= 360.0) turned = 0.0;
  return from + turned;
}

}  // namespace

int32_t GaussKrugerZoneOf(double lon) {
  if (!IsZoneLongitude(lon)) return 0;
  // Zones 1-60 run east from Greenwich.
  return static_cast<int32_t>(std::trunc((LongitudeFrom(0.0, lon) - 3.0) / 6.0 + 1.5));
}

void UTMZoneParams(int32_t zone, double& lon0, double& x0) {
  lon0 = 6.0 * zone - 183.0;
  x0 = 500000.0;
}

int32_t UTMZoneOf(double lon) {
  if (!IsZoneLongitude(lon)) return 0;
  // Zones 1-60 run east from 180 degrees west.
  return static_cast<int32_t>(std::trunc((LongitudeFrom(-180.0, lon) + 177.0) / 6.0 + 1.5));
}

bool IsZoneNumber(int32_t zone) { return zone >= 1 && zone <= 60; }

namespace {

// How near a table's values must be to a zone's to be that zone: its numbers
// are the zone's, but may have gone through a unit other than metres.
constexpr double kSameDegrees = 1e-9;
constexpr double kSameScale = 1e-12;
constexpr double kSameMetres = 0.001;

constexpr double kGaussKrugerScale = 1.0;
constexpr double kUtmScale = 0.9996;

bool SameMeridian(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)) <= kSameDegrees; }

// Whether the grid is the zone's: meridian, origin on the equator, scale and
// false easting; the false northing is checked by the caller.
bool IsZoneGrid(int32_t zone, double zoneLon0, double zoneX0, double zoneScale, double lon0, double lat0,
                double scale, double x0) {
  return IsZoneNumber(zone) && SameMeridian(lon0, zoneLon0) && std::fabs(lat0) <= kSameDegrees &&
         std::fabs(scale - zoneScale) <= kSameScale && std::fabs(x0 - zoneX0) <= kSameMetres;
}

}  // namespace

bool IsGaussKrugerZone(double lon0, double lat0, double scale, double x0, double y0, int32_t& zone) {
  zone = GaussKrugerZoneOf(lon0);
  double zoneLon0 = 0, zoneX0 = 0;
  GaussKrugerZoneParams(zone, zoneLon0, zoneX0);
  if (!IsZoneGrid(zone, zoneLon0, zoneX0, kGaussKrugerScale, lon0, lat0, scale, x0) || std::fabs(y0) > kSameMetres)
    zone = 0;
  return zone != 0;
}

bool IsUtmZone(double lon0, double lat0, double scale, double x0, double y0, int32_t& zone) {
  zone = UTMZoneOf(lon0);
  double zoneLon0 = 0, zoneX0 = 0;
  UTMZoneParams(zone, zoneLon0, zoneX0);
  if (!IsZoneGrid(zone, zoneLon0, zoneX0, kUtmScale, lon0, lat0, scale, x0) ||
      (std::fabs(y0) > kSameMetres && !IsUtmSouthNorthing(y0)))
    zone = 0;
  return zone != 0;
}

TProjInfo MakeProjInfoOfKind(int32_t kind, int32_t zone, int32_t unitCode, const TProjInfo* viewProj,
                             bool forLayer) {
  TProjInfo p;
  if (kind == 0) {
    if (viewProj) return CloneProjInfo(*viewProj);
    kind = 2;
  }
  p.unitCode = unitCode;
  p.zone = zone;
  p.unitSize = (forLayer && unitCode == kUnitDegrees) ? 1.0 : UnitToKm(unitCode);
  switch (kind) {
    case 3:
      p.ellipsoid = ELLPS_KRASOVSKY;
      if (unitCode == kUnitDegrees) {
        p.type = PROJ_LONGLAT;
      } else {
        p.type = PROJ_TMERC;
        GaussKrugerZoneParams(zone, p.lon0, p.x0);
      }
      break;
    case 4:
      p.ellipsoid = ELLPS_WGS84;
      if (unitCode == kUnitDegrees) {
        p.type = PROJ_LONGLAT;
      } else {
        p.type = PROJ_TMERC;
        UTMZoneParams(zone, p.lon0, p.x0);
      }
      break;
    case 5:
      p.type = PROJ_LONGLAT;
      p.ellipsoid = ELLPS_INTERNATIONAL;
      // The units code says degrees; a layer keeps the factor of the units asked.
      p.unitCode = kUnitDegrees;
      if (!forLayer) p.unitSize = UnitToKm(kUnitDegrees);
      break;
    default:
      p.type = PROJ_PLAIN;
      break;
  }
  // A grid asked with no zone of the 60 is no zone's: kept as an unknown
  // grid (converted by no definition) rather than one made of a zone that
  // reads back as none.
  p.otherGrid = p.type == PROJ_TMERC && !IsZoneNumber(zone);
  if (p.otherGrid) p.zone = 0;
  if (p.type != PROJ_PLAIN) InitProjHandle(p);
  return p;
}

int32_t ProjKindOf(const TProjInfo& p, int32_t& zone) {
  zone = 0;
  if (p.type == PROJ_PLAIN) return 2;
  // Mercator, conic and the other systems of a table are none of the kinds,
  // whatever their ellipsoid.
  if (p.type != PROJ_LONGLAT && p.type != PROJ_TMERC) return 1;
  if (p.ellipsoid == ELLPS_INTERNATIONAL) return p.type == PROJ_LONGLAT ? 5 : 1;
  if (p.ellipsoid != ELLPS_KRASOVSKY && p.ellipsoid != ELLPS_WGS84) return 1;
  const int32_t kind = p.ellipsoid == ELLPS_KRASOVSKY ? 3 : 4;
  if (p.type == PROJ_LONGLAT) return kind;
  // A grid is named by its zone only when it is exactly that zone.
  int32_t gridZone = 0;
  const bool isZone = !p.otherGrid && (kind == 3 ? IsGaussKrugerZone(p.lon0, 0, kGaussKrugerScale, p.x0, p.y0, gridZone)
                                                 : IsUtmZone(p.lon0, 0, kUtmScale, p.x0, p.y0, gridZone) &&
                                                       gridZone == p.zone);
  if (!isZone) return 1;
  zone = p.unitCode == kUnitDegrees ? 0 : gridZone;
  return kind;
}

}  // namespace polvex
