#pragma once
// The buffer zone of an object: circles and segment rectangles united into one
// region (areas united with themselves as well).
#include <cstdint>

#include "kernel/model/layer.h"

namespace polvex {

// A new region of the layer covering everything within d of the object; areas
// and points always get round ends. -1 when d is not positive or no shape results.
int32_t CreateBufferZone(TLayer& layer, const TFeatureM& object, double d, bool roundEnds, int32_t arcPoints);

}  // namespace polvex
