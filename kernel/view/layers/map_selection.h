#pragma once
// Selection across the layers of a view: clearing it, selecting by a window
// point (stepping through stacked objects on repeated "next" clicks) or by
// the rubber rectangle, from the top-most layer down, and making the layer
// that took the selection current. SelectFlags decides how far a selection
// reaches: value 2 goes on through every layer and keeps the current layer,
// value 4 confines selecting to the current layer.
#include <cstdint>

namespace polvex {

class TMapView;

// Empties the selection of every layer (only the current one's under value
// 4); 1 when anything was selected.
int ClearSelection(TMapView& view);
// Selects by a window point; next steps on to the object under the current
// one, add toggles instead of replacing. 1 when the selection changed.
int SelectByPoint(TMapView& view, int32_t px, int32_t py, bool next, bool add);
// The same at a map point; sends no selection event and does not redraw.
int SelObjByPt(TMapView& view, double x, double y, bool add, bool next);
// Selects by the view's rubber rectangle; 1 when the selection changed.
int SelectByDragRect(TMapView& view, bool add);
// The layer that took a selection becomes current, except in mode 5 while
// InfoSetsCurrent is 0.
void SelectLayerOnHit(TMapView& view, int32_t index);

}  // namespace polvex
