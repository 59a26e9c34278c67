/*
 * The PROJ strings for the three projected systems and for the WGS84 geographic system that the
 * pairs are built from. None of them holds "+type=", so each one gets "+type=crs" appended when a
 * system is made from it.
 */
#pragma once
// PROJ definitions of the systems the program converts between.

namespace pv {

// Transverse Mercator on the Krasovsky ellipsoid with a seven-parameter towgs84 shift, so PROJ
// results include a datum change that the built-in series does not make.
inline constexpr const char* kGaussKruegerDefinition =
    "+proj=tmerc +lat_0=0 +lon_0=93 +k=1 +x_0=16500000 +y_0=0 +ellps=krass "
    "+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +no_defs";
// A sphere of radius 6378137 with a null grid shift, so degrees go to spherical Mercator metres
// without a datum change.
inline constexpr const char* kSphericalMercatorDefinition =
    "+proj=merc +a=6378137 +b=6378137 +lat_ts=0.0 +lon_0=0.0 +x_0=0.0 +y_0=0 +k=1.0 +units=m "
    "+nadgrids=@null +wktext +no_defs";
inline constexpr const char* kEllipsoidalMercatorDefinition =
    "+proj=merc +lon_0=0 +k=1 +x_0=0 +y_0=0 +ellps=WGS84 +datum=WGS84 +units=m +no_defs";
inline constexpr const char* kGeographicDefinition = "+proj=longlat +datum=WGS84 +no_defs";

}  // namespace pv
