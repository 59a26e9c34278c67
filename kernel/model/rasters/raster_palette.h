#pragma once
// A raster layer's picture reduced to 256 colours, and its palette copy
// written beside the raster's file.
#include <cstdint>

namespace polvex {

class TLayer;

// Method 0: the fixed colour cube; method 1: NeuQuant with the colour count
// and sample factor. 0 for a layer that is not a raster or has no picture, a
// picture that has a palette already, another method, or a picture the method
// refuses (left unchanged).
int ConvertRastrToIndexColors(TLayer& layer, int32_t method, int32_t colours, int32_t sampleFactor);
// Saves the picture as a .BMP palette copy beside the raster's file; 0 without
// a picture, for a layer that is not a raster, or when the file cannot be written.
int WriteIndexRastrToFile(TLayer& layer);

}  // namespace polvex
