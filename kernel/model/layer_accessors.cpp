// Scale presentation of a layer.
#include "kernel/model/layer.h"
#include "kernel/model/scale_thematic.h"
#include "kernel/model/small_helpers.h"

namespace polvex {

// The same n is applied to the layer and label scale limits and then to the layer's scale ranges.
void TLayer::InvertScales(int n) {
  InvertScaleVar(param.scaleMin, n);
  InvertScaleVar(param.scaleMax, n);
  InvertScaleVar(param.labelScaleMin, n);
  InvertScaleVar(param.labelScaleMax, n);
  InvertScaleRanges(*this, n);
}

}  // namespace polvex
