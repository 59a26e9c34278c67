#pragma once
// What the view's drawing asks of a layer's parameters: whether the layer is
// drawn through the overlay and with which opacity.
#include "kernel/model/layer.h"

namespace polvex {

inline int IsTransparent(const TLayer& layer) { return layer.Param().transparentLayer; }
inline int IsAlphaBlend(const TLayer& layer) { return layer.Param().opacity != 255 ? 1 : 0; }
inline int GetAlpha(const TLayer& layer) { return layer.Param().opacity; }

}  // namespace polvex
