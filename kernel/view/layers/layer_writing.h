#pragma once
// A view's layer written to a file: a shapefile for ".SHP", else a MapInfo table.
#include <cstdint>

namespace polvex {

class TMapView;

// 1 written; 0 for a bad index, a library that cannot be loaded (reported by
// the view) or a failed write (reported by the writer). A null name writes
// under the layer's own name.
int32_t WriteLayerToFile(TMapView& view, int32_t index, const char* fileName);

}  // namespace polvex
