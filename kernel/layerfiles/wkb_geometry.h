#pragma once
// Single 2-D geometries in OGC Well-Known Binary: the five kinds the kernel
// exchanges with its host, read with every count checked against the bytes
// there are, and written from a map object's parts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/model/feature.h"

namespace polvex {

enum WkbType : uint32_t {
  kWkbPoint = 1,
  kWkbLineString = 2,
  kWkbPolygon = 3,
  kWkbMultiLineString = 5,
  kWkbMultiPolygon = 6,
};

// One line string or ring; for polygons the first ring of each polygon is
// outer (hole 0), the rings after it holes (hole 1).
struct WkbPart {
  std::vector<TPointD> points;
  int32_t hole = 0;
};

struct WkbGeometry {
  uint32_t type = 0;
  std::vector<WkbPart> parts;
  size_t largestPart = 0;  // points in the biggest part
};

enum class WkbStatus {
  Ok,
  UnknownType,  // not one of the five 2-D kinds (also Z/M/SRID kinds and big-endian type words)
  Truncated,    // a count or offset runs past the end of the bytes
  Malformed,    // a coordinate is NaN or infinite, or a collection's member header is not
                // a little-endian member of the collection's kind
};

// Whether the bytes were refused as a broken geometry of a known kind.
inline bool IsRefusedStructure(WkbStatus status) {
  return status == WkbStatus::Truncated || status == WkbStatus::Malformed;
}

// Reads one geometry. Numbers are little-endian whatever the order marker says.
WkbStatus ReadWkb(const uint8_t* data, size_t size, WkbGeometry& out);

// Writes the object's geometry into `out` (replacing its contents): a Point for
// point kinds, a LineString or MultiLineString for lines and arcs, a Polygon or
// MultiPolygon for areas. False (out left empty) for other kinds, objects
// without points, and results that would not fit a 32-bit size.
bool WriteWkb(const TFeatureM& object, std::vector<uint8_t>& out);

}  // namespace polvex
