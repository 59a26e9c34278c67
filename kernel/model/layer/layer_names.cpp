/*
 * Copies text into the layer's fixed name fields, cutting whatever does not fit. Changing the
 * label font also measures the labels again through CalcLabelSizes.
 */
#include "kernel/model/layer/layer_names.h"

#include "kernel/model/drawing/labels.h"
#include "kernel/model/layer/small_helpers.h"

namespace polvex {

void SetLayName(TLayer& layer, std::string_view text) { CopyToField(layer.Source().name, text); }

void SetLabelFontName(TLayer& layer, std::string_view text) {
  CopyToField(layer.Source().labelFontName, text);
  CalcLabelSizes(layer);
}

void SetFontNameUniform(TLayer& layer, std::string_view text) { CopyToField(layer.Source().uniformFontName, text); }

}  // namespace polvex
