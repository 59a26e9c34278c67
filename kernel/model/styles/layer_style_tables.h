#pragma once
// Whole-table operations on a layer's styles: clearing, copying from another
// layer, re-rendering symbol pictures, and the map box of a symbol.
#include "kernel/model/layer.h"

namespace polvex {

void ClearStyles(TLayer& layer);
// All six tables become copies of the source's styles, each with a new own drawing record.
void CopyStyles(TLayer& layer, TLayer& source);
// Renders every symbol picture again (after the relative symbol size changed).
void RebuildSymbBmps(TLayer& layer);
void SetRelSymbolSize(TLayer& layer, double factor);
// The map rectangle a point object's symbol covers at the drawing scale.
TRectD GetSymbolRect(TLayer& layer, const TFeatureM& object);
void ResetStyleCaches(TLayer& layer);

}  // namespace polvex
