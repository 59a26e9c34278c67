#pragma once
// What the mouse selects: the rubber rectangle and the click of the selecting
// modes, the selection event that follows a change (or a press that emptied
// the selection), the redraw in the selection look, and the end of node
// editing once its object is no longer selected.
#include "kernel/include/polvex.h"

#include <cstdint>

namespace polvex {

class TMapView;

// After a mouse selection that changed the selection (changed) or followed a
// press that emptied it: EV_SELECTION_CHANGED, and the flag of the emptying
// press cleared. Whether a redraw in the selection look is due (SelectFlags 1).
bool AnnounceMouseSelection(TMapView& view, bool changed);
// The released rubber rectangle selects in modes 3 and 5 (Shift adds), and
// the map is redrawn when the selection look asks for it.
void SelectByMouseRect(TMapView& view, int32_t shift);
// A click selects in modes 3, 5, 16 and 17 (Ctrl steps on, Shift adds);
// whether a redraw is due.
bool SelectByMouseClick(TMapView& view, int32_t shift, PvPoint point);
// Node editing of the edit layer ends when its object is no longer selected
// (EV_NODE_EDIT 0).
void EndNodeEditIfUnselected(TMapView& view);

}  // namespace polvex
