/*
 * Converts between clipping polygons and a layer's region objects. MakeRegion checks the record
 * and skips leading empty contours. It creates the region from the first contour that has vertices
 * and appends the remaining contours as further parts. Only after that does it update the layer's
 * part and vertex maxima and its extent. A refused part, or an exception while parts are added,
 * extracts the half-built region again.
 */
#include "kernel/model/geometry/gpc_regions.h"

#include <span>
#include <utility>

#include "kernel/model/geometry/geometry.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/model/objects/part_boxes.h"

namespace polvex {

namespace {

// Containers first: pairs are compared in place, as the parts move.
void PutContainersFirst(std::span<TPartM> parts) {
  // After a swap, the scan goes on with the larger box at i, so the box at i can be replaced
  // several times in one pass.
  for (size_t i = 0; i + 1 < parts.size(); ++i)
    for (size_t j = i + 1; j < parts.size(); ++j)
      if (RectInRect(parts[i].box, parts[j].box)) std::swap(parts[i], parts[j]);
}

// Appends the contours after the first as parts; false when one is refused.
bool AddHoleFlaggedParts(TLayer& layer, TFeatureM& region, const PvGpcPolygon& polygon, int32_t first) {
  for (int32_t c = first + 1; c < polygon.num_contours; ++c) {
    const PvGpcContour& contour = polygon.contour[c];
    // Empty contours are skipped rather than refused, in the same way MakeRegion skips leading
    // empty contours.
    if (contour.num_vertices > 0 &&
        !SetVertexFeaAdv(layer, region, -1, contour.vertex, contour.num_vertices, polygon.hole[c] != 0 ? 1 : 0))
      return false;
  }
  return true;
}

int32_t MakeRegion(TLayer& layer, const PvGpcPolygon& polygon, bool containersFirst) {
  if (!IsReadableGpcPolygon(polygon)) return -1;
  int32_t first = 0;
  while (first < polygon.num_contours && polygon.contour[first].num_vertices == 0) ++first;
  if (first == polygon.num_contours) return -1;
  const PvGpcContour& outer = polygon.contour[first];
  const int32_t id = CreateObjFromPoints(layer, outer.vertex, outer.num_vertices, FT_REGION, 0);
  TFeatureM* region = id >= 0 ? layer.GetObjById(id) : nullptr;
  if (!region) return -1;
  // The first part gets its contour's hole flag normalised to 0 or 1, like the appended parts.
  region->parts[0].hole = polygon.hole[first] != 0 ? 1 : 0;
  bool complete = false;
  try {
    complete = AddHoleFlaggedParts(layer, *region, polygon, first);
  } catch (...) {
    layer.ExtractObj(id);  // no half-made region stays
    throw;
  }
  if (!complete) {
    layer.ExtractObj(id);
    return -1;
  }
  if (containersFirst) PutContainersFirst(region->parts);
  // The layer's maxima and extent are widened only for a complete region, so a refused polygon
  // leaves them unchanged.
  UpdateMaxParts(layer, region->partCount());
  UpdateMaxVertices(layer, region->vertexCount());
  layer.SetLayExtentAdv(region->box.xmin, region->box.ymin, region->box.xmax, region->box.ymax, 1);
  return id;
}

}  // namespace

GpcPolygonPtr GetGPCObjById(TLayer& layer, int32_t objectId) {
  const TFeatureM* object = layer.GetObjById(objectId);
  return object ? FeaToGPCObj(*object) : nullptr;
}

int32_t SetGPCObj(TLayer& layer, const PvGpcPolygon& polygon) { return MakeRegion(layer, polygon, false); }

int32_t SetGPCObjAdv(TLayer& layer, const PvGpcPolygon& polygon) { return MakeRegion(layer, polygon, true); }

}  // namespace polvex
