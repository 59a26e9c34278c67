#pragma once
// Geometry blobs in SpatiaLite's own format read into WKB without SpatiaLite.
// SpatiaLite's reader sizes its memory by the counts of points, rings and
// members that a blob declares before it looks at the bytes that should hold
// them; this reader trusts no count beyond the bytes that are there, so a
// blob from an outside file never asks for more memory than it holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pv {

struct TSpatiaLiteGeometry {
  int32_t srid = 0;
  // The geometry as SpatiaLite's AsBinary() gives it (little-endian WKB, Z
  // and M kept, the members of a collection as points, then lines, then
  // polygons); empty when the blob holds no geometry.
  std::string wkb;
};

// Empty when the blob is not a whole SpatiaLite geometry (or tiny point): a
// mark out of place, a class unknown or of other dimensions than its
// collection, a count that the bytes after it do not cover, or bytes left
// over before the end mark.
std::optional<TSpatiaLiteGeometry> ReadSpatiaLiteGeometry(std::string_view blob);

}  // namespace pv
