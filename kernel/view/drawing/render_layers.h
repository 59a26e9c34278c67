#pragma once
// Rendering every layer of a view into its off-screen bitmap.

namespace polvex {

class TMapView;

// Two passes by drawing level, each with its layers, their labels and then the
// host's callbacks; the edit layer's selection markers above everything.
void RenderLayers(TMapView& view);

}  // namespace polvex
