// The projection record to and from MapInfo CoordSys text through GDAL.
#include <cpl_conv.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "mitab_state.h"

namespace mitab {

namespace {

struct UnitName {
  int id;
  const char* name;
};
constexpr UnitName kUnits[] = {{0, "mi"}, {1, "km"}, {2, "in"}, {3, "ft"}, {4, "yd"}, {5, "mm"}, {6, "cm"},
                               {7, "m"}, {8, "survey ft"}, {9, "nmi"}, {13, "degree"}, {30, "li"}, {31, "ch"},
                               {32, "rd"}};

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

// Ellipsoids by their axes, numbered as the kernel numbers them.
int EllipsoidIdOf(OGRSpatialReferenceH srs) {
  OGRErr err = OGRERR_NONE;
  const double a = OSRGetSemiMajor(srs, &err);
  const double rf = OSRGetInvFlattening(srs, &err);
  if (std::fabs(a - 6378245.0) < 1e-3 && std::fabs(rf - 298.3) < 1e-6) return 3;
  if (std::fabs(a - 6378137.0) < 1e-3 && std::fabs(rf - 298.257223563) < 1e-6) return 28;
  if (std::fabs(a - 6378388.0) < 1e-3 && std::fabs(rf - 297.0) < 1e-6) return 29;
  return 0;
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

void FillFromWords(ProjRecord& r, const std::vector<std::string>& w) {
  size_t i = 0;
  if (w.size() >= 3 && w[0] == "NonEarth" && w[1] == "Units") {
    r.projId = 0;
    r.unitsId = static_cast<uint8_t>(UnitIdOf(w[2].substr(1)));
    return;
  }
  if (w.size() < 4 || w[0] != "Earth" || w[1] != "Projection") return;
  r.projId = static_cast<uint8_t>(std::atoi(w[2].c_str()));
  const int datum = std::atoi(w[3].c_str());
  r.datumId = static_cast<int16_t>(datum);
  i = 4;
  if (datum == 999 || datum == 9999) i += datum == 999 ? 4 : 9;  // ellipsoid, shifts[, rotations, scale, meridian]
  r.unitsId = 13;
  if (i < w.size() && !w[i].empty() && w[i][0] == '"') r.unitsId = static_cast<uint8_t>(UnitIdOf(w[i++].substr(1)));
  for (int k = 0; k < 6 && i < w.size() && w[i] != "Bounds" && w[i] != "Affine"; ++k, ++i)
    r.projParams[k] = std::atof(w[i].c_str());
}

std::string Num(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// The MapInfo ellipsoid number of a kernel ellipsoid id.
int MapInfoEllipsoid(int kernelId) { return kernelId == 29 ? 4 : kernelId; }

}  // namespace

void FillProjRecord(Table& table, OGRSpatialReferenceH srs) {
  table.proj = ProjRecord{};
  table.coordSys.clear();
  if (!srs) {
    table.coordSys = "NonEarth Units \"m\"";
    table.proj.unitsId = 7;
    return;
  }
  char* text = nullptr;
  if (OSRExportToMICoordSys(srs, &text) == OGRERR_NONE && text) table.coordSys = text;
  CPLFree(text);
  FillFromWords(table.proj, Words(table.coordSys));
  if (table.coordSys.rfind("Earth", 0) != 0) return;
  table.proj.ellipsoidId = static_cast<uint8_t>(EllipsoidIdOf(srs));
  double shifts[7] = {};
  if (OSRGetTOWGS84(srs, shifts, 7) == OGRERR_NONE) {
    for (int k = 0; k < 3; ++k) table.proj.datumShift[k] = shifts[k];
    for (int k = 0; k < 4; ++k) table.proj.datumParams[k] = shifts[3 + k];
  }
}

OGRSpatialReferenceH SpatialRefOf(const ProjRecord& r) {
  std::string coordSys;
  if (r.projId == 0) {
    coordSys = std::string("NonEarth Units \"") + UnitNameOf(r.unitsId) + "\"";
  } else {
    coordSys = "Earth Projection " + std::to_string(r.projId) + ", ";
    if (r.ellipsoidId == 28) {
      coordSys += "104";
    } else {
      coordSys += "9999, " + std::to_string(MapInfoEllipsoid(r.ellipsoidId));
      for (double v : r.datumShift) coordSys += ", " + Num(v);
      for (int k = 0; k < 4; ++k) coordSys += ", " + Num(r.datumParams[k]);
      coordSys += ", 0";
    }
    if (r.projId != 1) {
      coordSys += std::string(", \"") + UnitNameOf(r.unitsId) + "\"";
      const int count = r.projId == 8 ? 5 : 6;
      for (int k = 0; k < count; ++k) coordSys += ", " + Num(r.projParams[k]);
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
