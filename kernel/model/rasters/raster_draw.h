#pragma once
// Drawing the visible part of a raster layer into its canvas.
namespace polvex {

class TLayer;

// The part of the raster under the drawing surface, stretched onto its pixels
// (ECW rasters read just that window from the file first), with the manual
// paths when the canvas cannot stretch.
void DrawRaster(TLayer& layer);

}  // namespace polvex
