// Parts and vertices of a layer's objects: reading them by id, setting one part
// (appending, replacing, deleting), hole flags, part and object boxes and the
// largest counts that size the view's drawing buffers. The caller's arrays are
// only ever read.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kernel/model/finite_points.h"
#include "kernel/model/geometry.h"
#include "kernel/model/layer.h"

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

const TPartM* PartOf(const TFeatureM* object, int32_t part) {
  if (!object || part < 0 || part >= object->partCount()) return nullptr;
  return &object->parts[part];
}

}  // namespace

// --- reading by id ---

int32_t TLayer::GetTypeObj(int32_t objectId) {
  const TFeatureM* object = GetObjById(objectId);
  if (!object || object->type < 0 || object->type > 30) return -1;
  return int32_t{1} << object->type;
}

int32_t TLayer::GetTypeCodeObj(int32_t objectId) {
  const TFeatureM* object = GetObjById(objectId);
  return object ? object->type : -1;
}

int32_t TLayer::GetNumPartsObj(int32_t objectId) {
  const TFeatureM* object = GetObjById(objectId);
  return object ? object->partCount() : -1;
}

int32_t TLayer::GetNumVertexObj(int32_t objectId, int32_t part) {
  const TPartM* p = PartOf(GetObjById(objectId), part);
  return p ? p->count() : -1;
}

int TLayer::GetVertexObj(int32_t objectId, int32_t part, TPointD* out) {
  return GetVertexObjAdv(objectId, part, out, nullptr);
}

int TLayer::GetVertexObjAdv(int32_t objectId, int32_t part, TPointD* out, int32_t* hole) {
  const TPartM* p = PartOf(GetObjById(objectId), part);
  if (!p || !out) return 0;
  std::copy(p->points.begin(), p->points.end(), out);
  if (hole) *hole = p->hole;
  return 1;
}

int TLayer::GetRectObj(int32_t objectId, TRectD& box) {
  const TFeatureM* object = GetObjById(objectId);
  if (!object) return 0;
  box = object->box;
  return 1;
}

int TLayer::TestSimplicityObjs() const {
  for (const auto& object : objects)
    if (object->partCount() > 1) return 0;
  return 1;
}

// --- setting parts ---

int TLayer::SetVertexObj(int32_t objectId, int32_t part, const TPointD* points, int32_t count) {
  TFeatureM* object = GetObjById(objectId);
  return object ? SetVertexFea(*object, part, points, count) : 0;
}

int TLayer::SetVertexObjAdv(int32_t objectId, int32_t part, const TPointD* points, int32_t count,
                            int32_t hole) {
  TFeatureM* object = GetObjById(objectId);
  return object ? SetVertexFeaAdv(*object, part, points, count, hole) : 0;
}

int TLayer::SetVertexFea(TFeatureM& object, int32_t part, const TPointD* points, int32_t count) {
  const int32_t used = SetPartPoints(object, part, points, std::max(count, 0));
  if (used < 0) return 0;
  if (object.type >= FT_REGION && EnclosedByEarlierPart(object, used)) object.parts[used].hole = 1;
  return 1;
}

int TLayer::SetVertexFeaAdv(TFeatureM& object, int32_t part, const TPointD* points, int32_t count,
                            int32_t hole) {
  const int32_t used = SetPartPoints(object, part, points, std::max(count, 0));
  if (used < 0) return 0;
  if (object.type >= FT_REGION) object.parts[used].hole = hole;
  return 1;
}

int32_t TLayer::PlacePart(TFeatureM& object, int32_t part) {
  if (part < 0 || part >= object.partCount()) {
    object.parts.emplace_back();
    UpdateMaxParts(object.partCount());
    return object.partCount() - 1;
  }
  TPartM& existing = object.parts[part];
  existing.points.clear();
  existing.vertices3D.clear();
  return part;
}

void TLayer::FinishPartChange(TFeatureM& object, int32_t part) {
  UpdateMaxVertices(object.vertexCount());
  UpdateMaxVertices(object.parts[part].count());
  object.box = GetRectParts(object.parts);
  WidenRectD(extent, object.box);
}

int32_t TLayer::SetPartPoints(TFeatureM& object, int32_t part, const TPointD* points, int32_t count) {
  if (count == 0) {
    DeletePart(object, part);
    return -1;
  }
  if (!points || !AllFinite(points, std::llabs(int64_t{count}))) return -1;
  std::vector<TPointD> vertices = PartVertices(points, count, object.type == FT_REGION);
  const int32_t used = PlacePart(object, part);
  TPartM& target = object.parts[used];
  target.points = std::move(vertices);
  target.box = GetRectPoints(target.points.data(), target.count());
  FinishPartChange(object, used);
  return used;
}

void TLayer::TruncateParts(TFeatureM& object, int32_t lastKept) {
  if (lastKept < 0 || object.partCount() < 2 || lastKept + 1 >= object.partCount()) return;
  object.parts.resize(static_cast<size_t>(lastKept) + 1);
}

void TLayer::DeletePart(TFeatureM& object, int32_t part) {
  if (object.partCount() < 2 || part < 0 || part >= object.partCount()) return;
  object.parts.erase(object.parts.begin() + part);
}

// --- boxes and counts ---

TRectD TLayer::GetRectPoints(const TPointD* points, int32_t count) {
  partBox = EmptyRectD();
  for (int32_t i = 0; i < count; ++i) WidenRectD(partBox, points[i].x, points[i].y);
  return partBox;
}

TRectD TLayer::GetPartRect(const TPartM& part) {
  TRectD box = EmptyRectD();
  for (const TPointD& p : part.points) WidenRectD(box, p.x, p.y);
  return box;
}

TRectD TLayer::GetRectParts(const std::vector<TPartM>& parts) {
  partBox = EmptyRectD();
  for (const TPartM& part : parts) WidenRectD(partBox, part.box);
  return partBox;
}

TRectD TLayer::GetRectObjList(const TObjectList& list) {
  TRectD box = EmptyRectD();
  for (const auto& object : list) WidenRectD(box, object->box);
  return box;
}

int32_t TLayer::UpdateMaxVertices(int32_t count) {
  maxVertexCount = std::max(maxVertexCount, count);
  return count;
}

int32_t TLayer::UpdateMaxParts(int32_t count) {
  maxPartCount = std::max(maxPartCount, count);
  return count;
}

}  // namespace polvex
