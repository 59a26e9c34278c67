#pragma once
// Part and object boxes of a layer's objects, and the largest counts that size
// the view's drawing buffers. The caller's arrays are only ever read.
#include <span>
#include <cstdint>
#include <vector>

#include "kernel/model/layer.h"

namespace polvex {

// Boxes built in the layer's running part box.
TRectD GetRectPoints(TLayer& layer, const TPointD* points, int32_t count);
TRectD GetRectParts(TLayer& layer, std::span<const TPartM> parts);
TRectD GetPartRect(const TPartM& part);
TRectD GetRectObjList(const TObjectList& list);
inline int32_t GetTotalVertexCount(const TFeatureM& object) { return object.vertexCount(); }
// The largest vertex and part counts of the layer's objects; each returns count.
int32_t UpdateMaxVertices(TLayer& layer, int32_t count);
int32_t UpdateMaxParts(TLayer& layer, int32_t count);

}  // namespace polvex
