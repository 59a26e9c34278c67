#pragma once
// Rendering every layer of a view into its off-screen bitmap.

namespace polvex {

class TMapView;

// Two passes by drawing level, each with its layers, their labels and then the
// host's callbacks; the edit layer's selection markers above everything.
void RenderLayers(TMapView& view);

class TLayer;

// Draws the layer's newest object over the off-screen bitmap, which must hold
// the current map; false, with nothing drawn, when it does not or when the
// layer is drawn through the overlay: then only a full render shows the object.
bool DrawNewestObject(TMapView& view, TLayer& layer);

}  // namespace polvex
