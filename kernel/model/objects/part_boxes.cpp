/*
 * Computes bounding boxes by widening an empty rectangle over points, parts or objects, and keeps
 * running maxima of vertex and part counts. GetRectPoints and GetRectParts build their box in the
 * layer's shared partBox and return a copy, so each call overwrites the previous one there. The
 * other box functions use a local box. With no input the box stays empty.
 */
#include "kernel/model/objects/part_boxes.h"

#include <algorithm>

#include "kernel/model/geometry/geometry.h"

namespace polvex {

TRectD GetRectPoints(TLayer& layer, const TPointD* points, int32_t count) {
  TRectD& partBox = layer.Bounds().partBox;
  partBox = EmptyRectD();
  for (int32_t i = 0; i < count; ++i) WidenRectD(partBox, points[i].x, points[i].y);
  return partBox;
}

TRectD GetPartRect(const TPartM& part) {
  TRectD box = EmptyRectD();
  for (const TPointD& p : part.points) WidenRectD(box, p.x, p.y);
  return box;
}

TRectD GetRectParts(TLayer& layer, std::span<const TPartM> parts) {
  TRectD& partBox = layer.Bounds().partBox;
  partBox = EmptyRectD();
  for (const TPartM& part : parts) WidenRectD(partBox, part.box);
  return partBox;
}

TRectD GetRectObjList(const TObjectList& list) {
  TRectD box = EmptyRectD();
  for (const auto& object : list) WidenRectD(box, object->box);
  return box;
}

int32_t UpdateMaxVertices(TLayer& layer, int32_t count) {
  int32_t& most = layer.Bounds().maxVertexCount;
  // The stored maximum only ever rises. For example, a stored 10 and a count of 7 leave 10, and 7
  // is returned.
  most = std::max(most, count);
  return count;
}

int32_t UpdateMaxParts(TLayer& layer, int32_t count) {
  int32_t& most = layer.Bounds().maxPartCount;
  most = std::max(most, count);
  return count;
}

}  // namespace polvex
