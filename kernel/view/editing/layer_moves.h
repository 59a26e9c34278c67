#pragma once
// Moving layers in a view's drawing order (index 0 is drawn first). Every move
// keeps the current and the edit layer on the layers they designate; none
// recomputes the extent, sends an event or redraws.
#include <cstdint>

namespace polvex {

class TMapView;

// Moves one layer between two indices inside the list.
void MoveLayer(TMapView& view, int32_t from, int32_t to);
// The current layer after (or before) the layer at index.
void MoveLayerAfter(TMapView& view, int32_t index);
void MoveLayerBefore(TMapView& view, int32_t index);
// Any layer after (or before) another; false for an index outside the list.
bool MoveLayerAfterExt(TMapView& view, int32_t from, int32_t to);
bool MoveLayerBeforeExt(TMapView& view, int32_t from, int32_t to);
// count layers from the current one as a block; false when refused.
bool MoveLayersAfter(TMapView& view, int32_t to, int32_t count);
bool MoveLayersBefore(TMapView& view, int32_t to, int32_t count);
void ReverseLayes(TMapView& view);

}  // namespace polvex
