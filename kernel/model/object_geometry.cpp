// Part and object boxes of a layer's objects and the largest counts that size
// the view's drawing buffers. The caller's arrays are only ever read.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kernel/model/geometry.h"
#include "kernel/model/layer.h"

namespace polvex {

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
