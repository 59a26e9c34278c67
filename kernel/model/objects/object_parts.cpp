// Setting the parts of a layer's objects: one part appended, replaced or
// deleted from plane points or from 3-D vertices, hole flags, and the plane
// points projected again when the view's 3-D parameters change. The caller's
// arrays are only ever read.
#include "kernel/model/objects/object_parts.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kernel/model/geometry/finite_points.h"
#include "kernel/model/geometry/geometry.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/model/layer/view_services.h"

namespace polvex {

namespace {

bool SamePoint(TPointD a, TPointD b) { return a.x == b.x && a.y == b.y; }

// The caller's points as a part's vertices: a region's ring whose last point
// differs from its first gets a closing vertex, and a negative count reverses.
std::vector<TPointD> PartVertices(const TPointD* points, int32_t count, bool closeRing) {
  const size_t n = static_cast<size_t>(std::llabs(static_cast<long long>(count)));
  std::vector<TPointD> vertices(points, points + n);
  if (closeRing && !vertices.empty() && !SamePoint(vertices.front(), vertices.back()))
    vertices.push_back(vertices.front());
  if (count < 0) std::reverse(vertices.begin(), vertices.end());
  return vertices;
}

// Whether an earlier part of the object encloses the part at index: the nearest
// earlier part first; rings that cross end the search.
bool EnclosedByEarlierPart(const TFeatureM& object, int32_t index) {
  const TPartM& part = object.parts[index];
  for (int32_t c = index - 1; c >= 0; --c) {
    const TPartM& candidate = object.parts[c];
    TRectD common;
    if (!IntersectRectD(common, candidate.box, part.box)) continue;
    int crossing = 0;
    const int inside =
        PolygonInPolygon(part.points.data(), part.count(), candidate.points.data(), crossing, candidate.count());
    if (crossing) return false;
    if (inside) return true;
  }
  return false;
}

// count x, y, z triples; a region's ring is closed by a copy of its first
// vertex when the last differs, and a negative count reverses.
std::vector<double> PartTriples(const double* xyz, int32_t count, bool closeRing) {
  const size_t n = static_cast<size_t>(std::llabs(static_cast<long long>(count)));
  std::vector<double> triples(xyz, xyz + 3 * n);
  if (closeRing && n > 0 && !std::equal(triples.begin(), triples.begin() + 3, triples.end() - 3))
    triples.insert(triples.end(), xyz, xyz + 3);
  if (count < 0) {
    for (size_t i = 0, j = triples.size() / 3 - 1; i < j; ++i, --j)
      std::swap_ranges(triples.begin() + 3 * i, triples.begin() + 3 * i + 3, triples.begin() + 3 * j);
  }
  return triples;
}

void ProjectPart(const TMapView* view, TPartM& part) {
  const size_t n = part.vertices3D.size() / 3;
  part.points.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double* v = &part.vertices3D[3 * i];
    part.points[i] = ProjectInView3D(view, v[0], v[1], v[2]);
  }
  part.box = GetPartRect(part);
}

// Appends a part for an index outside the object, else empties that part; the index used.
int32_t PlacePart(TLayer& layer, TFeatureM& object, int32_t part) {
  if (part < 0 || part >= object.partCount()) {
    object.parts.emplace_back();
    UpdateMaxParts(layer, object.partCount());
    return object.partCount() - 1;
  }
  TPartM& existing = object.parts[part];
  existing.points.clear();
  existing.vertices3D.clear();
  return part;
}

// After a part was set: largest counts, object box and the layer extent widened.
void FinishPartChange(TLayer& layer, TFeatureM& object, int32_t part) {
  UpdateMaxVertices(layer, object.vertexCount());
  UpdateMaxVertices(layer, object.parts[part].count());
  object.box = GetRectParts(layer, object.parts);
  NoteObjectsChanged(layer);
  WidenRectD(layer.Bounds().extent, object.box);
}

}  // namespace

int SetVertexObj(TLayer& layer, int32_t objectId, int32_t part, const TPointD* points, int32_t count) {
  TFeatureM* object = layer.GetObjById(objectId);
  return object ? SetVertexFea(layer, *object, part, points, count) : 0;
}

int SetVertexObjAdv(TLayer& layer, int32_t objectId, int32_t part, const TPointD* points, int32_t count,
                    int32_t hole) {
  TFeatureM* object = layer.GetObjById(objectId);
  return object ? SetVertexFeaAdv(layer, *object, part, points, count, hole) : 0;
}

int SetVertexFea(TLayer& layer, TFeatureM& object, int32_t part, const TPointD* points, int32_t count) {
  const int32_t used = SetPartPoints(layer, object, part, points, std::max(count, 0));
  if (used < 0) return 0;
  if (object.type >= FT_REGION && EnclosedByEarlierPart(object, used)) object.parts[used].hole = 1;
  return 1;
}

int SetVertexFeaAdv(TLayer& layer, TFeatureM& object, int32_t part, const TPointD* points, int32_t count,
                    int32_t hole) {
  const int32_t used = SetPartPoints(layer, object, part, points, std::max(count, 0));
  if (used < 0) return 0;
  if (object.type >= FT_REGION) object.parts[used].hole = hole;
  return 1;
}

int32_t SetPartPoints(TLayer& layer, TFeatureM& object, int32_t part, const TPointD* points, int32_t count) {
  if (count == 0) {
    DeletePart(object, part);
    return -1;
  }
  if (!points || !AllFinite(points, std::llabs(int64_t{count}))) return -1;
  std::vector<TPointD> vertices = PartVertices(points, count, object.type == FT_REGION);
  const int32_t used = PlacePart(layer, object, part);
  TPartM& target = object.parts[used];
  target.points = std::move(vertices);
  target.box = GetRectPoints(layer, target.points.data(), target.count());
  FinishPartChange(layer, object, used);
  return used;
}

void TruncateParts(TFeatureM& object, int32_t lastKept) {
  if (lastKept < 0 || object.partCount() < 2 || lastKept + 1 >= object.partCount()) return;
  object.parts.resize(static_cast<size_t>(lastKept) + 1);
}

void DeletePart(TFeatureM& object, int32_t part) {
  if (object.partCount() < 2 || part < 0 || part >= object.partCount()) return;
  object.parts.erase(object.parts.begin() + part);
}

int32_t SetVertex3DObj(TLayer& layer, int32_t objectId, int32_t part, const double* xyz, int32_t count) {
  TFeatureM* object = layer.GetObjById(objectId);
  return object ? SetPart3DVertices(layer, *object, part, xyz, count) : -1;
}

int32_t SetPart3DVertices(TLayer& layer, TFeatureM& object, int32_t part, const double* xyz, int32_t count) {
  if (count == 0) {
    DeletePart(object, part);
    return -1;
  }
  if (!xyz || !AllFiniteValues(xyz, std::llabs(int64_t{count}) * 3)) return -1;
  std::vector<double> triples = PartTriples(xyz, count, object.type == FT_REGION);
  const int32_t used = PlacePart(layer, object, part);
  TPartM& target = object.parts[used];
  target.vertices3D = std::move(triples);
  ProjectPart(layer.View(), target);
  layer.Bounds().partBox = target.box;
  FinishPartChange(layer, object, used);
  return used;
}

int SetFea3DVertices(TFeatureM& object, const double* xyz, int32_t count) {
  if (object.parts.empty() || count != object.parts[0].count() || (count > 0 && !xyz)) return 0;
  if (count > 0 && !AllFiniteValues(xyz, int64_t{count} * 3)) return 0;
  object.parts[0].vertices3D.assign(xyz, xyz + 3 * static_cast<size_t>(count));
  return 1;
}

void Recalc3DView(TLayer& layer) {
  NoteObjectsChanged(layer);
  for (auto& object : layer.Content().objects) {
    for (TPartM& part : object->parts) {
      if (part.vertices3D.empty()) break;
      ProjectPart(layer.View(), part);
    }
    object->box = GetRectParts(layer, object->parts);
  }
}

}  // namespace polvex
