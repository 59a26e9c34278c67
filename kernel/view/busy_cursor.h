#pragma once
// The hourglass while a view works, unless a window holds the mouse (a drag).
namespace polvex {

class TMapView;

struct TBusyCursor {
  // Nested Begin calls; only the outermost pair shows and takes the cursor.
  int depth = 0;
  bool cursorSet = false;
};

void BeginBusyCursor(TMapView& view);
void EndBusyCursor(TMapView& view);

}  // namespace polvex
