#pragma once
// Parameters of a map source that are used while its own are not known yet.
#include <string_view>

namespace pv {

// A rectangle of map coordinates: xmin, ymin, xmax, ymax.
struct TRectD {
  double xmin, ymin, xmax, ymax;
};

inline constexpr double DefaultResolution = 19687.5;  // start resolution, map units per pixel
inline constexpr int DefaultLevelsCount = 16;
inline constexpr std::string_view DefaultFormat = "png";
inline constexpr TRectD DefaultExtent{12130000, 5330000, 20870000, 10370000};
inline constexpr std::string_view DefaultSRS = "EPSG:28416";

}  // namespace pv
