/*
 * Builds, fills and frees the clipping polygon records that are exchanged with the host. A record
 * holds parallel arrays of contours and hole flags, and each contour owns a vertex array. Every
 * array comes zero-filled from the swappable allocation function and is released with std::free,
 * so FreeGPCObj can free records from any maker. Makers return GpcPolygonPtr, so a failure
 * part-way frees whatever was already allocated. NewGpcPolygon sizes a record, SetGpcContour then
 * fills one contour at a time, and IsReadableGpcPolygon checks records from outside before they
 * are walked.
 */
#include "kernel/model/geometry/gpc_polygon.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace polvex {

namespace {

GpcAllocFn gAllocate = &std::malloc;

template <typename T>
T* AllocateArray(size_t count) {
  // A zero count gives null without allocating; the callers return before this call for zero
  // counts, so a null here means the allocation failed.
  if (count == 0) return nullptr;
  void* memory = gAllocate(count * sizeof(T));
  // Zero-filling leaves each new contour with a null vertex array and no vertices, which
  // SetGpcContour frees harmlessly and FreeGPCObj tolerates.
  if (memory) std::memset(memory, 0, count * sizeof(T));
  return static_cast<T*>(memory);
}

}  // namespace

GpcAllocFn SetGpcAllocator(GpcAllocFn allocate) {
  GpcAllocFn previous = gAllocate;
  // Null restores std::malloc, so the allocation function is never null.
  gAllocate = allocate ? allocate : &std::malloc;
  return previous;
}

void FreeGPCObj(PvGpcPolygon* polygon) {
  if (!polygon) return;
  // Vertex arrays are reachable only through the contour array, so they are freed before it.
  if (polygon->contour)
    for (int32_t c = 0; c < polygon->num_contours; ++c) std::free(polygon->contour[c].vertex);
  std::free(polygon->contour);
  std::free(polygon->hole);
  std::free(polygon);
}

GpcPolygonPtr NewGpcPolygon(int32_t contours) {
  if (contours < 0) return nullptr;
  GpcPolygonPtr polygon(AllocateArray<PvGpcPolygon>(1));
  if (!polygon) return nullptr;
  if (contours == 0) return polygon;
  polygon->hole = AllocateArray<int32_t>(static_cast<size_t>(contours));
  polygon->contour = AllocateArray<PvGpcContour>(static_cast<size_t>(contours));
  // On failure the pointer frees whichever array was made; num_contours is still 0 at that point,
  // so FreeGPCObj walks no contours.
  if (!polygon->hole || !polygon->contour) return nullptr;
  polygon->num_contours = contours;
  return polygon;
}

bool SetGpcContour(PvGpcPolygon& polygon, int32_t c, const TPointD* points, int32_t n, int32_t hole) {
  PvGpcContour& contour = polygon.contour[c];
  // Earlier vertices are freed first, so a contour can be set again without leaking; if the new
  // allocation fails, the contour is left empty.
  std::free(contour.vertex);
  contour.vertex = nullptr;
  contour.num_vertices = 0;
  polygon.hole[c] = hole;
  // Zero or negative n leaves an empty contour and counts as success.
  if (n <= 0) return true;
  contour.vertex = AllocateArray<TPointD>(static_cast<size_t>(n));
  if (!contour.vertex) return false;
  std::memcpy(contour.vertex, points, static_cast<size_t>(n) * sizeof(TPointD));
  contour.num_vertices = n;
  return true;
}

GpcPolygonPtr RectToGPCObj(const TRectD& box) {
  const TPointD ring[] = {{box.xmin, box.ymax}, {box.xmax, box.ymax}, {box.xmax, box.ymin},
                          {box.xmin, box.ymin}, {box.xmin, box.ymax}};
  return PointsToGPCObj(ring, 5);
}

GpcPolygonPtr PointsToGPCObj(const TPointD* points, int32_t n) {
  // A negative count, or missing points for a positive count, gives null.
  if (n < 0 || (n > 0 && !points)) return nullptr;
  GpcPolygonPtr polygon = NewGpcPolygon(1);
  if (!polygon || !SetGpcContour(*polygon, 0, points, n, 0)) return nullptr;
  return polygon;
}

GpcPolygonPtr FeaToGPCObj(const TFeatureM& object) {
  if (!IsAreaType(object.type)) return nullptr;
  GpcPolygonPtr polygon = NewGpcPolygon(object.partCount());
  if (!polygon) return nullptr;
  for (int32_t c = 0; c < object.partCount(); ++c) {
    const TPartM& part = object.parts[static_cast<size_t>(c)];
    // One failing part drops the whole record.
    if (!SetGpcContour(*polygon, c, part.points.data(), part.count(), part.hole)) return nullptr;
  }
  return polygon;
}

int IsEmptyGPCObj(const PvGpcPolygon* polygon) { return !polygon || polygon->num_contours == 0 ? 1 : 0; }

bool IsReadableGpcPolygon(const PvGpcPolygon& polygon) {
  if (polygon.num_contours < 0) return false;
  if (polygon.num_contours == 0) return true;
  if (!polygon.hole || !polygon.contour) return false;
  for (int32_t c = 0; c < polygon.num_contours; ++c) {
    const PvGpcContour& contour = polygon.contour[c];
    // Besides bad counts and missing arrays, any infinite or NaN coordinate makes the record
    // unreadable.
    if (contour.num_vertices < 0 || (contour.num_vertices > 0 && !contour.vertex)) return false;
    for (int32_t i = 0; i < contour.num_vertices; ++i)
      if (!std::isfinite(contour.vertex[i].x) || !std::isfinite(contour.vertex[i].y)) return false;
  }
  return true;
}

}  // namespace polvex
