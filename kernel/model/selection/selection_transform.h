#pragma once
// Moving, scaling and rotating the selected objects of a layer and moving one
// node of the node-edited object, as the edit drags of the mouse do: the
// figures of a drag are kept in the layer's edit state, the objects change at
// the release, each between EV_OBJECT_CHANGING and EV_OBJECT_CHANGED.
#include <cstdint>

#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// The union of the selected objects' boxes (label boxes in the label-edit
// state); false when nothing is selected.
bool SelectionBox(TLayer& layer, TRectD& box);

// Scaling: the fixed point (the box corner farthest from the press point, or
// the box centre with restriction 16) and the press point's offset from it.
void StartScaling(TLayer& layer, TPointD press, uint32_t restrictions);
// The factors for the pointer; restriction 32 keeps the proportions. An axis
// on which the press lay level with the fixed point keeps the factor 1.
void ScaleTowards(TLayer& layer, TPointD pointer, uint32_t restrictions);
TPointD ScaledPoint(const TLayer& layer, TPointD p);

// Rotation about the fixed point of scaling; false (nothing started) when the
// press lies on the pivot.
bool StartRotation(TLayer& layer, TPointD press, uint32_t restrictions);
// The rotation for the pointer; restriction 1 keeps the size.
void RotateTowards(TLayer& layer, TPointD pointer, uint32_t restrictions);
TPointD RotatedPoint(const TLayer& layer, TPointD p);

// The selection moved by (dx, dy) map units (in the label-edit state, the
// labels of the selection).
void MoveSelection(TLayer& layer, double dx, double dy);
// The selection scaled or turned by the layer's current figures.
void ScaleSelection(TLayer& layer);
void RotateSelection(TLayer& layer);
// The current node of the node-edited object moved to the map point.
void MoveNode(TLayer& layer, TPointD to);

}  // namespace polvex
