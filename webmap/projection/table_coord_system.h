#pragma once
// The coordinate system of a MapInfo table, as its CoordSys clause names it
// ("Earth Projection 8, 1001, "m", 93, 0, 1, 16500000, 0"), in the form PROJ
// takes. Only the systems the program can place on its maps have one:
// geographic coordinates, transverse Mercator grids (Gauss-Krueger and UTM
// zones) in metres, and Web Mercator, each on WGS 84 or on Pulkovo 1942 (the
// Krasovsky ellipsoid with the program's own shift to WGS 84).
#include <optional>
#include <string>
#include <string_view>

namespace pv {

// The PROJ definition of the clause (with or without its leading "CoordSys");
// nothing for any other system, for plain (NonEarth) coordinates and for a
// clause that does not read.
std::optional<std::string> Proj4DefinitionOfCoordSys(std::string_view coordSys);

}  // namespace pv
