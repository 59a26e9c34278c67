#pragma once
// Rubber bands of a view's mouse handlers: the dotted line or rectangle that
// follows the pointer, kept in the mouse state's XOR buffer. A hostless view
// inverts the pixels of the host's image itself; a view on a widget leaves its
// window image alone and inverts the pixels each time the frame is presented.
#include "kernel/view/map_view/geometry_types.h"

#include <cstddef>
#include <vector>

namespace polvex {

class TMapView;

// Room for a band round the whole off-screen bitmap.
size_t BandCapacity(const TMapView& view);
void ShowBand(TMapView& view, const std::vector<PvPoint>& dots);
void EraseBand(TMapView& view, bool present = true);
void PresentBand(TMapView& view);
void DrawRubberRect(TMapView& view, PvPoint pointer);
// The band of the drag state drawn from the anchor to the pointer.
void RedrawBand(TMapView& view, PvPoint pointer);
// The band drawn again from the anchor after the map moved under it.
void RedrawBandAfterMove(TMapView& view);

}  // namespace polvex
