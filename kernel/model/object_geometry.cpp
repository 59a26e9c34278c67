// Parts and vertices of a layer's objects: reading them by id, part and object
// boxes and the largest counts that size the view's drawing buffers. The
// caller's arrays are only ever read.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kernel/model/geometry.h"
#include "kernel/model/layer.h"

namespace polvex {

namespace {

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
