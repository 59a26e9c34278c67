/*
 * Stores the layer name, label font name and uniform symbol font name into the layer's fixed-size
 * source buffers through CopyToField. Only the label font change measures labels again.
 */
#include "kernel/model/layer_names.h"

#include "kernel/model/labels.h"
#include "kernel/model/small_helpers.h"

namespace polvex {

void SetLayName(TLayer& layer, std::string_view text) { CopyToField(layer.Source().name, text); }

void SetLabelFontName(TLayer& layer, std::string_view text) {
  CopyToField(layer.Source().labelFontName, text);
  CalcLabelSizes(layer);
}

void SetFontNameUniform(TLayer& layer, std::string_view text) { CopyToField(layer.Source().uniformFontName, text); }

}  // namespace polvex
