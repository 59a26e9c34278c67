/*
 * Turns a table's CoordSys clause into a PROJ definition string. EarthValues strips the optional
 * CoordSys prefix, demands Earth Projection and splits the rest at commas.
 * Proj4DefinitionOfCoordSys then reads the projection and datum numbers and builds a longlat
 * definition, the fixed spherical Mercator definition or a tmerc definition, with DatumTerms
 * supplying the datum part. Any value that does not read completely gives nothing.
 */
#include "webmap/projection/table_coord_system.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/ascii_text.h"
#include "webmap/projection/proj_definitions.h"

namespace pv {

namespace {

constexpr int kLongLat = 1;
constexpr int kTransverseMercator = 8;
constexpr int kMercator = 10;
constexpr int kDatumWgs84 = 104;
constexpr int kDatumPulkovo1942 = 1001;
constexpr int kDatumWgs84Sphere = 157;

std::string_view Trimmed(std::string_view text) { return platform::Trimmed(text, " \t\r\n"); }

// The comma-separated values after "Earth Projection", trimmed; nothing when
// the clause names no earth projection.
std::optional<std::vector<std::string_view>> EarthValues(std::string_view clause) {
  clause = Trimmed(clause);
  constexpr std::string_view kCoordSys = "CoordSys ";
  if (clause.substr(0, kCoordSys.size()) == kCoordSys) clause = Trimmed(clause.substr(kCoordSys.size()));
  constexpr std::string_view kEarth = "Earth Projection ";
  if (clause.substr(0, kEarth.size()) != kEarth) return std::nullopt;
  clause.remove_prefix(kEarth.size());
  // Bounds and affine clauses that may follow change nothing here.
  if (const auto more = clause.find_first_of("BbAa"); more != std::string_view::npos) clause = clause.substr(0, more);
  std::vector<std::string_view> values;
  // Splitting ends after the part with no comma, so the header's eight-part example gives eight
  // values and a clause with no comma gives one.
  while (true) {
    const auto comma = clause.find(',');
    values.push_back(Trimmed(clause.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    clause.remove_prefix(comma + 1);
  }
  return values;
}

std::optional<double> Number(std::string_view text) {
  double value = 0;
  // from_chars must consume the whole text, so "1x" fails; non-finite results are refused too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> Integer(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The ellipsoid and datum terms of a datum number; nothing for other datums.
std::optional<std::string> DatumTerms(int datum) {
  if (datum == kDatumWgs84) return "+datum=WGS84";
  if (datum == kDatumPulkovo1942) return "+ellps=krass +towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22";
  return std::nullopt;
}

// %.12g keeps up to twelve significant digits and drops trailing zeros, so Term("k", 1) gives "
// +k=1" and Term("x_0", 16500000) gives " +x_0=16500000".
std::string Term(const char* name, double value) {
  char text[64];
  std::snprintf(text, sizeof text, " +%s=%.12g", name, value);
  return text;
}

}  // namespace

std::optional<std::string> Proj4DefinitionOfCoordSys(std::string_view coordSys) {
  const auto values = EarthValues(coordSys);
  if (!values || values->size() < 2) return std::nullopt;
  const std::optional<int> projection = Integer((*values)[0]);
  const std::optional<int> datum = Integer((*values)[1]);
  if (!projection || !datum) return std::nullopt;
  // Geographic takes exactly two values; with a unit value added it reaches the metre check below
  // and gives nothing.
  if (*projection == kLongLat && values->size() == 2) {
    const auto terms = DatumTerms(*datum);
    if (!terms) return std::nullopt;
    return "+proj=longlat " + *terms + " +no_defs";
  }
  // Grids are read in metres only.
  if (values->size() < 3 || (*values)[2] != "\"m\"") return std::nullopt;
  // Number's nullopt never equals 0.0, so an unreadable fourth value falls through to the
  // transverse Mercator test and fails there.
  if (*projection == kMercator && *datum == kDatumWgs84Sphere && values->size() == 4 && Number((*values)[3]) == 0.0)
    return std::string(kSphericalMercatorDefinition);
  if (*projection != kTransverseMercator || values->size() != 8) return std::nullopt;
  const auto terms = DatumTerms(*datum);
  // The five values after the unit are central meridian, origin latitude, scale factor, false
  // easting and false northing; the header's 93, 0, 1, 16500000, 0 gives +lat_0=0 +lon_0=93 +k=1
  // +x_0=16500000 +y_0=0.
  double parameter[5];
  for (int i = 0; i < 5; ++i) {
    const std::optional<double> value = Number((*values)[static_cast<std::size_t>(3 + i)]);
    if (!value) return std::nullopt;
    parameter[i] = *value;
  }
  // Central meridian and origin latitude in degrees, a scale factor that makes a grid.
  if (!terms || std::abs(parameter[0]) > 360 || std::abs(parameter[1]) > 90 || !(parameter[2] > 0)) return std::nullopt;
  return "+proj=tmerc" + Term("lat_0", parameter[1]) + Term("lon_0", parameter[0]) + Term("k", parameter[2]) +
         Term("x_0", parameter[3]) + Term("y_0", parameter[4]) + " " + *terms + " +units=m +no_defs";
}

}  // namespace pv
