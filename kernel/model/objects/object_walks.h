#pragma once
// Walks over a layer's objects or its selection with the layer's shared
// cursor: set the cursor to 0 (forward) or count - 1 (backward) first; a walk
// ends with null and puts the cursor back to its start. Walks do not nest.
#include "kernel/model/layer.h"

namespace polvex {

TFeatureM* GetNextObj(TLayer& layer);
TFeatureM* GetPrevObj(TLayer& layer);
TFeatureM* GetNextSelObj(TLayer& layer);
TFeatureM* GetPrevSelObj(TLayer& layer);

}  // namespace polvex
