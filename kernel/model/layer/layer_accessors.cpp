// Scale presentation of a layer.
#include "kernel/model/layer.h"
#include "kernel/model/thematic/scale_thematic.h"
#include "kernel/model/layer/small_helpers.h"

namespace polvex {

// Converts the layer's and the labels' scale limits in place, then the thematic scale ranges, all
// for the same width n.
void TLayer::InvertScales(int n) {
  InvertScaleVar(param.scaleMin, n);
  InvertScaleVar(param.scaleMax, n);
  InvertScaleVar(param.labelScaleMin, n);
  InvertScaleVar(param.labelScaleMax, n);
  InvertScaleRanges(*this, n);
}

}  // namespace polvex
