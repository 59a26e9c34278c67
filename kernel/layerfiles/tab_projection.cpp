// The MapInfo projection record of a layer and its source projection.
#include "kernel/layerfiles/tab_projection.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

// Whether the CoordSys text starts with the words Earth and Projection.
bool IsEarthProjection(const char* coordSys) {
  if (!coordSys) return false;
  std::string_view text(coordSys);
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  if (text.substr(0, 6) != "Earth ") return false;
  text.remove_prefix(6);
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return text.substr(0, 10) == "Projection";
}

}  // namespace

void ReadTabProjInfo(TLayer& layer, const MitabCalls& mitab, MitabCalls::Handle table) {
  if (layer.Source().isMif && !IsEarthProjection(mitab.get_mif_coordsys(table))) return;
  const void* record = mitab.get_projinfo(table);
  if (record) std::memcpy(&layer.Source().tabProj, record, sizeof layer.Source().tabProj);
}

namespace {

// Metres in one unit of a table's record: the false easting and northing of a
// MapInfo coordinate system are given in its units.
double MetresPerUnit(int32_t unitCode) { return UnitToKm(unitCode) * 1000.0; }

// The kernel's record of a table's projection record, without a handle.
// refused: a transverse Mercator record on an ellipsoid other than Krasovsky
// and WGS 84, with a central meridian that is no longitude or a false
// northing that is no number. A transverse Mercator record on either
// ellipsoid that is not exactly a Gauss-Krueger or UTM zone is another grid,
// not refused. Both keep the stored meridian, false easting and northing.
struct TTabProjReading {
  TProjInfo proj;
  bool refused = false;
};

TTabProjReading ReadTabRecord(const TTabProjRecord& r) {
  TTabProjReading reading;
  TProjInfo& proj = reading.proj;
  proj.unitSize = 1.0;
  proj.unitCode = r.unitsId;
  proj.type = r.projId;
  proj.ellipsoid = r.ellipsoidId;
  if (proj.type == PROJ_TMERC) {
    // The kernel's false easting and northing are metres; a table gives them
    // in its units.
    proj.lon0 = r.projParams[0];
    proj.x0 = r.projParams[3] * MetresPerUnit(proj.unitCode);
    proj.y0 = r.projParams[4] * MetresPerUnit(proj.unitCode);
    const double lat0 = r.projParams[1], scale = r.projParams[2];
    int32_t zone = 0;
    if (!IsZoneLongitude(proj.lon0) || !std::isfinite(proj.y0) ||
        (proj.ellipsoid != ELLPS_KRASOVSKY && proj.ellipsoid != ELLPS_WGS84)) {
      reading.refused = true;
      proj.otherGrid = true;
    } else if (proj.ellipsoid == ELLPS_KRASOVSKY && IsGaussKrugerZone(proj.lon0, lat0, scale, proj.x0, proj.y0, zone)) {
      // The zone's own meridian (a table may give it a turn away) and easting.
      proj.zone = zone;
      GaussKrugerZoneParams(zone, proj.lon0, proj.x0);
      proj.y0 = 0;
    } else if (proj.ellipsoid == ELLPS_WGS84 && IsUtmZone(proj.lon0, lat0, scale, proj.x0, proj.y0, zone)) {
      // The northing says on which side of the equator the zone is.
      proj.zone = zone;
      UTMZoneParams(zone, proj.lon0, proj.x0);
      proj.y0 = IsUtmSouthNorthing(proj.y0) ? kUtmSouthNorthing : 0;
    } else {
      proj.otherGrid = true;
    }
  }
  if (proj.type == PROJ_PLAIN || proj.type == PROJ_TMERC) proj.unitSize = UnitToKm(proj.unitCode);
  return reading;
}

// Whether two records name the same coordinates field by field (NaN
// parameters of a refused record compare equal to themselves).
bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool SameRecord(const TProjInfo& a, const TProjInfo& b) {
  return a.type == b.type && a.ellipsoid == b.ellipsoid && a.unitCode == b.unitCode && a.zone == b.zone &&
         SameValue(a.lon0, b.lon0) && SameValue(a.x0, b.x0) && SameValue(a.y0, b.y0) &&
         SameValue(a.unitSize, b.unitSize) && a.otherGrid == b.otherGrid;
}

}  // namespace

void TabProjToProjInfo(TLayer& layer) {
  TTabProjReading reading = ReadTabRecord(layer.Source().tabProj);
  auto proj = std::make_unique<TProjInfo>(std::move(reading.proj));
  if (reading.refused) {
    layer.ShowError(platform::Utf8ToCp1251("Поддерживаются только эллипсоиды Крассовского и WGS84"),
                    platform::Utf8ToCp1251("Ошибка проекции"), platform::MB_OK);
  } else if (proj->type != PROJ_PLAIN) {
    InitProjHandle(*proj);
  }
  layer.Source().srcProj = std::move(proj);
}

void ProjInfoToTabProj(TLayer& layer, const TProjInfo* proj) {
  TTabProjRecord& r = layer.Source().tabProj;
  // A table written in the system it was read in keeps that system whole:
  // parameters, datum and affine transform the kernel's record cannot hold.
  if (proj && SameRecord(ReadTabRecord(r).proj, *proj)) return;
  const TProjInfo empty;
  const TProjInfo& p = proj ? *proj : empty;
  r.unitsId = static_cast<uint8_t>(p.unitCode);
  std::memset(r.projParams, 0, sizeof r.projParams);
  std::memset(r.datumShift, 0, sizeof r.datumShift);
  std::memset(r.datumParams, 0, sizeof r.datumParams);
  r.projId = static_cast<uint8_t>(p.type);
  r.ellipsoidId = static_cast<uint8_t>(p.ellipsoid);
  r.affineFlag = 0;
  if (p.ellipsoid == ELLPS_KRASOVSKY) {
    const double shifts[3] = {24, -123, -94};
    const double params[5] = {-0.02, 0.25, 0.13, 1.1, 0};
    std::memcpy(r.datumShift, shifts, sizeof shifts);
    std::memcpy(r.datumParams, params, sizeof params);
  }
  if (p.type == PROJ_TMERC) {
    r.projParams[0] = p.lon0;
    // The kernel's false easting and northing are metres, as PROJ takes them.
    r.projParams[3] = p.x0 / MetresPerUnit(p.unitCode);
    r.projParams[4] = p.y0 / MetresPerUnit(p.unitCode);
    r.projParams[2] = p.ellipsoid == ELLPS_KRASOVSKY ? 1.0 : 0.9996;
  }
}

}  // namespace polvex
