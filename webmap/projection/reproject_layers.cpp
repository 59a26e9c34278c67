/*
 * Rewrites kernel layer geometry in place from one projection kind to another. ReprojectLayers
 * walks the view's layers by index and skips the one whose id is kept. ReprojectLayer lists a
 * layer's object ids. ReprojectPart reads each part's vertices, converts them with ConvertCoords
 * and writes them back with the hole flag it read.
 */
#include "webmap/projection/reproject_layers.h"

#include <cstddef>
#include <vector>

#include "webmap/projection/coord_convert.h"

namespace pv {

namespace {

void ReprojectPart(int fromKind, int toKind, PvMapView* view, int32_t layerIndex, int32_t id,
                   int32_t part, std::vector<TPointD>& buffer) {
  const int32_t count = GetNumVertexObj(view, layerIndex, id, part);
  if (count <= 0) return;
  // The buffer is shared by all parts of a layer and only grows, so one allocation serves the
  // largest part.
  if (buffer.size() < static_cast<std::size_t>(count)) buffer.resize(static_cast<std::size_t>(count));
  int32_t hole = 0;
  // A part whose vertices cannot be read is left unchanged.
  if (!GetVertexObjAdv(view, layerIndex, id, part, buffer.data(), &hole)) return;
  for (int32_t i = 0; i < count; ++i) ConvertCoords(fromKind, toKind, buffer[i].x, buffer[i].y);
  SetVertexObjAdv(view, layerIndex, id, part, buffer.data(), count, hole);
}

}  // namespace

void ReprojectLayer(int fromKind, int toKind, PvMapView* view, int32_t layerIndex) {
  if (fromKind == toKind) return;
  const int32_t objectCount = GetAmountAllObjects(view, layerIndex);
  if (objectCount <= 0) return;
  std::vector<int32_t> ids(static_cast<std::size_t>(objectCount));
  if (!GetAllObjects(view, layerIndex, ids.data())) return;
  std::vector<TPointD> buffer;
  for (const int32_t id : ids) {
    const int32_t parts = GetNumPartsObj(view, layerIndex, id);
    for (int32_t part = 0; part < parts; ++part)
      ReprojectPart(fromKind, toKind, view, layerIndex, id, part, buffer);
  }
}

void ReprojectLayers(int fromKind, int toKind, PvMapView* view, int32_t keptLayerId) {
  if (fromKind == toKind) return;
  const int32_t layerCount = GetAmountLays(view);
  for (int32_t index = 0; index < layerCount; ++index)
    if (GetLayId(view, index) != keptLayerId) ReprojectLayer(fromKind, toKind, view, index);
}

}  // namespace pv
