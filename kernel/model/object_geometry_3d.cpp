// Parts set from 3-D vertices: the plane vertices are the view's projection of
// them, and they are projected again when the view's 3-D parameters change.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kernel/model/finite_points.h"
#include "kernel/model/layer.h"
#include "kernel/model/view_services.h"

namespace polvex {

namespace {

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
  part.box = TLayer::GetPartRect(part);
}

}  // namespace

int32_t TLayer::SetVertex3DObj(int32_t objectId, int32_t part, const double* xyz, int32_t count) {
  TFeatureM* object = GetObjById(objectId);
  return object ? SetPart3DVertices(*object, part, xyz, count) : -1;
}

int32_t TLayer::SetPart3DVertices(TFeatureM& object, int32_t part, const double* xyz, int32_t count) {
  if (count == 0) {
    DeletePart(object, part);
    return -1;
  }
  if (!xyz || !AllFiniteValues(xyz, std::llabs(int64_t{count}) * 3)) return -1;
  std::vector<double> triples = PartTriples(xyz, count, object.type == FT_REGION);
  const int32_t used = PlacePart(object, part);
  TPartM& target = object.parts[used];
  target.vertices3D = std::move(triples);
  ProjectPart(view, target);
  partBox = target.box;
  FinishPartChange(object, used);
  return used;
}

int TLayer::SetFea3DVertices(TFeatureM& object, const double* xyz, int32_t count) {
  if (object.parts.empty() || count != object.parts[0].count() || (count > 0 && !xyz)) return 0;
  if (count > 0 && !AllFiniteValues(xyz, int64_t{count} * 3)) return 0;
  object.parts[0].vertices3D.assign(xyz, xyz + 3 * static_cast<size_t>(count));
  return 1;
}

void TLayer::Recalc3DView() {
  for (auto& object : objects) {
    for (TPartM& part : object->parts) {
      if (part.vertices3D.empty()) break;
      ProjectPart(view, part);
    }
    object->box = GetRectParts(object->parts);
  }
}

}  // namespace polvex
