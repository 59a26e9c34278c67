// Names and scale presentation of a layer.
#include "kernel/model/labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/scale_thematic.h"
#include "kernel/model/small_helpers.h"

namespace polvex {

void TLayer::SetLayName(std::string_view text) { CopyToField(name, text); }

void TLayer::SetLabelFontName(std::string_view text) {
  CopyToField(labelFontName, text);
  CalcLabelSizes(*this);
}

void TLayer::SetFontNameUniform(std::string_view text) { CopyToField(uniformFontName, text); }

void TLayer::InvertScales(int n) {
  InvertScaleVar(param.scaleMin, n);
  InvertScaleVar(param.scaleMax, n);
  InvertScaleVar(param.labelScaleMin, n);
  InvertScaleVar(param.labelScaleMax, n);
  InvertScaleRanges(*this, n);
}

}  // namespace polvex
