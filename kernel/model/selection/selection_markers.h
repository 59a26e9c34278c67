#pragma once
// The markers of selected objects: drawn over the layer's off-screen picture
// and hit by the mouse in window pixels. The node-edited object shows its nodes
// (the current one with the current-node marker); other objects the corners of
// their box, symbol or label rectangle, or the ends of a single segment.
#include <cstdint>
#include <vector>

#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// One marker: its map point and, for a node of the node-edited object, its part
// and vertex (-1 for corners and ends).
struct TMarkerSpot {
  TPointD at;
  int32_t part = -1;
  int32_t vertex = -1;
};

// Where the object's markers lie.
std::vector<TMarkerSpot> MarkerSpots(TLayer& layer, TFeatureM& object);

void DrawSelMarkers(TLayer& layer);
void DrawObjMarkers(TLayer& layer, TFeatureM& object);
// The node marker centred on an off-screen pixel, and the current-node marker.
void DrawNodeMarker(TLayer& layer, int32_t x, int32_t y);
void DrawCurNodeMarker(TLayer& layer, int32_t x, int32_t y);
// 1 when the window point lies on a marker of a selected object (7 by 7 pixels);
// a node of the node-edited object becomes its edit part and vertex, node = 1.
int HitSelMarker(TLayer& layer, int32_t x, int32_t y, int32_t& node);

}  // namespace polvex
