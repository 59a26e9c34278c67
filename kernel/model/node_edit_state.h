#pragma once
// What a layer remembers of the editing of its objects by the mouse: the
// object whose nodes are edited with its current node, the label-edit flag,
// and the figures of a move, scaling or rotation drag of the selection.
#include <cstdint>

#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

struct TNodeEditState {
  // The object whose nodes are being edited, its part and vertex, and whether a
  // hit test last found a segment of it (node insertion).
  TFeatureM* editObj = nullptr;
  int32_t editPart = 0;
  int32_t editVertex = 0;
  int32_t segmentHit = 0;
  // 1 while the labels rather than the objects are selected and edited.
  int32_t labelEdit = 0;
  // Where the edit press began, in window pixels.
  TPointI editPress{0, 0};
  // The point that stays in place while scaling, the pivot of a rotation.
  TPointD fixedPoint{0.0, 0.0};
  // The press point minus the fixed point (scaling), and the current factors.
  TPointD initialOffset{0.0, 0.0};
  TPointD scaleFactors{1.0, 1.0};
  // From the pivot to the press point (rotation): length and unit vector.
  double initialLength = 0.0;
  TPointD initialUnit{1.0, 0.0};
  // The current rotation and its uniform factor.
  double rotationCos = 1.0;
  double rotationSin = 0.0;
  double rotationFactor = 1.0;
};

}  // namespace polvex
