#pragma once
// Polygons in the clipping record the host reads and builds (PvGpcPolygon):
// contours with a hole flag each. Records come from one allocator so that they
// are freed the same way whoever made them; every maker returns null when an
// allocation fails.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernel/include/polvex.h"
#include "kernel/model/feature.h"

namespace polvex {

// Frees the contours, the hole flags and the record; nothing for null.
void FreeGPCObj(PvGpcPolygon* polygon);

struct TGpcPolygonDeleter {
  void operator()(PvGpcPolygon* polygon) const { FreeGPCObj(polygon); }
};
using GpcPolygonPtr = std::unique_ptr<PvGpcPolygon, TGpcPolygonDeleter>;

// The allocation behind every record (std::malloc unless swapped, e.g. by a test
// that makes allocations fail); returns the one it replaces. Records are freed
// with std::free.
using GpcAllocFn = void* (*)(size_t);
GpcAllocFn SetGpcAllocator(GpcAllocFn allocate);

// A record of `contours` contours, each of zero vertices and no hole; null when
// memory runs out.
GpcPolygonPtr NewGpcPolygon(int32_t contours);
// Gives contour c a copy of the n points and the hole flag; false when memory runs out.
bool SetGpcContour(PvGpcPolygon& polygon, int32_t c, const TPointD* points, int32_t n, int32_t hole);

// One contour, not a hole: (xmin, ymax), (xmax, ymax), (xmax, ymin), (xmin, ymin), (xmin, ymax).
GpcPolygonPtr RectToGPCObj(const TRectD& box);
// One contour, not a hole, of the n points as given.
GpcPolygonPtr PointsToGPCObj(const TPointD* points, int32_t n);
// One contour per part of an area object (types 7 to 9) with the part's hole
// flag; null for any other type.
GpcPolygonPtr FeaToGPCObj(const TFeatureM& object);

// 1 when the polygon has no contours (null counts as empty).
int IsEmptyGPCObj(const PvGpcPolygon* polygon);
// Whether the record can be read safely: counts not negative, arrays present
// wherever a count asks for them, every coordinate finite.
bool IsReadableGpcPolygon(const PvGpcPolygon& polygon);

}  // namespace polvex
