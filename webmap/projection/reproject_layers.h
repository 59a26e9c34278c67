#pragma once
// Moving the objects of kernel layers from one projection kind to another
// (projection_kinds.h), vertex by vertex, through the kernel's interface.
#include "polvex.h"

namespace pv {

// Every vertex of every object of the layer at `layerIndex`; nothing when the
// kinds are equal or the layer has no object.
void ReprojectLayer(int fromKind, int toKind, PvMapView* view, int32_t layerIndex);

// ReprojectLayer for every layer of the view except the one with id `keptLayerId`.
void ReprojectLayers(int fromKind, int toKind, PvMapView* view, int32_t keptLayerId);

}  // namespace pv
