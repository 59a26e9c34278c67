// The projection record to and from MapInfo CoordSys text through GDAL.
//
// The record keeps what a CoordSys clause says: the projection, the datum
// number, the unit, the projection parameters, and for a datum given by its
// ellipsoid and shifts (999, 9999) those values. Ellipsoids are numbered as
// MapInfo numbers them, except International 1924, which the kernel knows as
// 29 (MapInfo's 4); the two numbers trade places.
#include <cpl_conv.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mitab_cdecl.h"
#include "mitab_state.h"

namespace mitab {

namespace {

struct UnitName {
  int id;
  const char* name;
  double metres;  // 0 for an angle
};
constexpr UnitName kUnits[] = {{0, "mi", 1609.344},    {1, "km", 1000},    {2, "in", 0.0254},
                               {3, "ft", 0.3048},      {4, "yd", 0.9144},  {5, "mm", 0.001},
                               {6, "cm", 0.01},        {7, "m", 1},        {8, "survey ft", 1200.0 / 3937},
                               {9, "nmi", 1852},       {13, "degree", 0},  {30, "li", 0.201168},
                               {31, "ch", 20.1168},    {32, "rd", 5.0292}};

int UnitIdOf(const std::string& name) {
  for (const UnitName& u : kUnits)
    if (name == u.name) return u.id;
  return 7;
}

const char* UnitNameOf(int id) {
  for (const UnitName& u : kUnits)
    if (u.id == id) return u.name;
  return "m";
}

// Datum numbers that name no datum: none given, and a datum spelt out by its
// ellipsoid and shifts.
constexpr int kNoDatum = 0, kShiftedDatum = 999, kShiftedRotatedDatum = 9999, kWgs84Datum = 104;
constexpr int kWgs84Ellipsoid = 28;

// The record's ellipsoid number for MapInfo's, and back (the same exchange).
int SwapInternational(int id) { return id == 29 ? 4 : id == 4 ? 29 : id; }

struct Axes {
  double a = 0, rf = 0;
};

// Axes within a few centimetres are one ellipsoid: GDAL gives the WGS 84 of
// MapInfo's datum 157 (Web Mercator's) a semi-major axis 1 cm longer than
// WGS 84's, and such a table must find its datum again when it is written.
// No two different ellipsoids of the tables come that close.
bool SameAxes(const Axes& x, const Axes& y) { return std::fabs(x.a - y.a) < 0.05 && std::fabs(x.rf - y.rf) < 1e-7; }

std::optional<Axes> AxesOf(OGRSpatialReferenceH srs) {
  OGRErr errA = OGRERR_NONE, errRf = OGRERR_NONE;
  const Axes axes{OSRGetSemiMajor(srs, &errA), OSRGetInvFlattening(srs, &errRf)};
  if (errA != OGRERR_NONE || errRf != OGRERR_NONE) return std::nullopt;
  return axes;
}

std::optional<Axes> AxesOfCoordSys(const std::string& coordSys) {
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  std::optional<Axes> axes;
  if (OSRImportFromMICoordSys(srs, coordSys.c_str()) == OGRERR_NONE) axes = AxesOf(srs);
  OSRDestroySpatialReference(srs);
  return axes;
}

// GDAL's own table of MapInfo ellipsoids, read through GDAL once: the record
// number and axes of each. The kernel's three come first, so that axes listed
// twice (International 1924 and Hayford, WGS 84 twice) get their number; GDAL
// reads a number it does not know as WGS 84, which is then found as 28.
const std::vector<std::pair<int, Axes>>& Ellipsoids() {
  static const std::vector<std::pair<int, Axes>> table = [] {
    std::vector<int> order = {3, kWgs84Ellipsoid, SwapInternational(29)};
    for (int id = 0; id < 64; ++id) order.push_back(id);
    std::vector<std::pair<int, Axes>> found;
    for (int mapInfoId : order) {
      const std::string coordSys = "Earth Projection 1, 999, " + std::to_string(mapInfoId) + ", 0, 0, 0";
      if (const std::optional<Axes> axes = AxesOfCoordSys(coordSys))
        found.emplace_back(SwapInternational(mapInfoId), *axes);
    }
    return found;
  }();
  return table;
}

std::optional<int> EllipsoidIdOf(const Axes& axes) {
  for (const auto& [id, known] : Ellipsoids())
    if (SameAxes(axes, known)) return id;
  return std::nullopt;
}

// The ellipsoid of a datum number, when GDAL knows the datum.
std::optional<int> DatumEllipsoid(int datumId) {
  if (datumId == kNoDatum || datumId == kShiftedDatum || datumId == kShiftedRotatedDatum) return std::nullopt;
  const std::optional<Axes> axes = AxesOfCoordSys("Earth Projection 1, " + std::to_string(datumId));
  return axes ? EllipsoidIdOf(*axes) : std::nullopt;
}

// The words of a CoordSys clause: commas and blanks separate, quoted names stay whole.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == ',' || text[i] == '\t') {
      ++i;
    } else if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      const size_t end = close == std::string_view::npos ? text.size() : close;
      words.push_back("\"" + std::string(text.substr(i + 1, end - i - 1)));
      i = end + 1;
    } else {
      const size_t start = i;
      while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != '\t') ++i;
      words.push_back(std::string(text.substr(start, i - start)));
    }
  }
  return words;
}

double NumberAt(const std::vector<std::string>& w, size_t i) { return i < w.size() ? std::atof(w[i].c_str()) : 0.0; }

// Earth Projection p, datum[, ellipsoid, dx, dy, dz[, rx, ry, rz, scale, prime meridian]][, "unit"], parameters...
void FillFromWords(ProjRecord& r, const std::vector<std::string>& w) {
  if (w.size() >= 3 && w[0] == "NonEarth" && w[1] == "Units") {
    r.projId = 0;
    r.unitsId = static_cast<uint8_t>(UnitIdOf(w[2].substr(1)));
    return;
  }
  if (w.size() < 4 || w[0] != "Earth" || w[1] != "Projection") return;
  r.projId = static_cast<uint8_t>(std::atoi(w[2].c_str()));
  const int datum = std::atoi(w[3].c_str());
  r.datumId = static_cast<int16_t>(datum);
  size_t i = 4;
  if (datum == kShiftedDatum || datum == kShiftedRotatedDatum) {
    r.ellipsoidId = static_cast<uint8_t>(SwapInternational(static_cast<int>(NumberAt(w, i))));
    for (int k = 0; k < 3; ++k) r.datumShift[k] = NumberAt(w, i + 1 + k);
    i += 4;
    if (datum == kShiftedRotatedDatum) {
      for (int k = 0; k < 5; ++k) r.datumParams[k] = NumberAt(w, i + k);
      i += 5;
    }
  }
  r.unitsId = 13;
  if (i < w.size() && !w[i].empty() && w[i][0] == '"') r.unitsId = static_cast<uint8_t>(UnitIdOf(w[i++].substr(1)));
  for (int k = 0; k < 6 && i < w.size() && w[i] != "Bounds" && w[i] != "Affine"; ++k, ++i)
    r.projParams[k] = std::atof(w[i].c_str());
}

// The shortest text that reads back as the same double.
std::string Num(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

bool HasShifts(const ProjRecord& r) {
  for (double v : r.datumShift)
    if (v != 0) return true;
  for (double v : r.datumParams)
    if (v != 0) return true;
  return false;
}

// The datum part of the clause: the record's datum number while it still
// belongs to the record's ellipsoid (the kernel keeps the number when it
// changes the projection), else the ellipsoid with the record's shifts.
std::string DatumClause(const ProjRecord& r) {
  if (DatumEllipsoid(r.datumId) == std::optional<int>(r.ellipsoidId)) return std::to_string(r.datumId);
  if (r.ellipsoidId == kWgs84Ellipsoid && !HasShifts(r)) return std::to_string(kWgs84Datum);
  std::string clause = std::to_string(kShiftedRotatedDatum) + ", " + std::to_string(SwapInternational(r.ellipsoidId));
  for (double v : r.datumShift) clause += ", " + Num(v);
  for (double v : r.datumParams) clause += ", " + Num(v);
  return clause;
}

// The clause of plain coordinates in a unit of the tables, read off the
// system as it stands. Writing such a system out through GDAL would first
// have PROJ open its database, a tenth of reading a small table.
std::optional<std::string> NonEarthCoordSys(OGRSpatialReferenceH srs) {
  if (!OSRIsLocal(srs)) return std::nullopt;
  const double metres = OSRGetLinearUnits(srs, nullptr);
  for (const UnitName& u : kUnits)
    if (u.metres > 0 && std::fabs(metres / u.metres - 1) < 1e-9)
      return std::string("NonEarth Units \"") + u.name + "\"";
  return std::nullopt;
}

// The system in WKT2, which PROJ reads as it stands: unlike a "+proj" string
// it keeps the datum's name, so PROJ finds the datum's own shifts to other
// datums where GDAL gives none. Empty for plain coordinates.
std::string ProjDefinitionOf(OGRSpatialReferenceH srs) {
  if (!srs || OSRIsLocal(srs)) return {};
  const char* options[] = {"FORMAT=WKT2_2019", "MULTILINE=NO", nullptr};
  char* text = nullptr;
  std::string definition;
  if (OSRExportToWktEx(srs, &text, options) == OGRERR_NONE && text) definition = text;
  CPLFree(text);
  return definition;
}

}  // namespace

void FillProjRecord(Table& table, OGRSpatialReferenceH srs) {
  table.proj = ProjRecord{};
  table.coordSys.clear();
  if (!srs) {
    table.coordSys = "NonEarth Units \"m\"";
    table.proj.unitsId = 7;
    return;
  }
  if (std::optional<std::string> plain = NonEarthCoordSys(srs)) {
    table.coordSys = std::move(*plain);
  } else {
    char* text = nullptr;
    if (OSRExportToMICoordSys(srs, &text) == OGRERR_NONE && text) table.coordSys = text;
    CPLFree(text);
  }
  FillFromWords(table.proj, Words(table.coordSys));
  if (table.coordSys.rfind("Earth", 0) != 0) return;
  const std::optional<Axes> axes = AxesOf(srs);
  const std::optional<int> ellipsoid = axes ? EllipsoidIdOf(*axes) : std::nullopt;
  if (ellipsoid) table.proj.ellipsoidId = static_cast<uint8_t>(*ellipsoid);
}

OGRSpatialReferenceH SpatialRefOf(const ProjRecord& r) {
  std::string coordSys;
  if (r.projId == 0) {
    coordSys = std::string("NonEarth Units \"") + UnitNameOf(r.unitsId) + "\"";
  } else {
    coordSys = "Earth Projection " + std::to_string(r.projId) + ", " + DatumClause(r);
    if (r.projId != 1) {
      coordSys += std::string(", \"") + UnitNameOf(r.unitsId) + "\"";
      for (double v : r.projParams) coordSys += ", " + Num(v);
    }
  }
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  if (OSRImportFromMICoordSys(srs, coordSys.c_str()) != OGRERR_NONE) {
    OSRDestroySpatialReference(srs);
    return nullptr;
  }
  OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

}  // namespace mitab

extern "C" {

const char* mitab_c_get_proj_definition(mitab_handle dataset) {
  auto* t = static_cast<mitab::Table*>(dataset);
  if (!t) return "";
  t->projDefinition = mitab::ProjDefinitionOf(t->layer ? OGR_L_GetSpatialRef(t->layer) : nullptr);
  return t->projDefinition.c_str();
}

}  // extern "C"
