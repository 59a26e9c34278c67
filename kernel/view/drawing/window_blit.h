#pragma once
// Bringing the window up to date from the off-screen bitmap, and presenting
// the window image on a host widget (Qt paints a widget only inside its paint event).
#include "kernel/view/map_view/geometry_types.h"

#include <QImage>

namespace polvex {

class TMapView;

// The window's place on its surface (right and bottom outside).
TRectI WindowRect(const TMapView& view);
// The image the window rectangle lies on: the host's surface, or the window image.
QImage* WindowSurface(TMapView& view);
// Copies the off-screen part under the window map area `shown` onto the window
// rectangle, sizes matched to the window.
void CopyHideToWindow(TMapView& view, const TRectD& shown, const TRectI& window);
// Brings the window up to date from the off-screen bitmap; false (view dirty)
// when the bitmap does not hold the window's area.
bool BlitHide(TMapView& view);
// Fills the window with the background colour and presents it: what a view
// without layers shows.
void ClearWindow(TMapView& view);
// The host's paint handler after the kernel's: presents the window image.
void PresentWindow(TMapView& view);

}  // namespace polvex
