#pragma once
// Taking over a new parameter record for a layer: the uniform brush, pen and
// symbol it names become the layer's defaults, and the objects are re-styled,
// the symbol pictures rendered again and the labels measured again as far as
// the change needs.
#include "kernel/model/layer.h"
#include "kernel/model/layer/layer_view_param.h"

namespace polvex {

// Field indices the layer does not have keep their previous values; a style
// mode other than 0, 1, 2 and 4 keeps the mode in force; a user-id field is
// taken only when its values can be read.
void SetViewParam(TLayer& layer, TLayerViewParam incoming);

}  // namespace polvex
