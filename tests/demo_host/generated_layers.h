#pragma once
// Layers made by code for the demo host: fields of coloured blocks, a road
// net over them and a half-transparent lake, on the map square [0,800] x [0,600].
#include "kernel/view/map_view.h"

namespace demo {

inline constexpr double kMapWidth = 800.0, kMapHeight = 600.0;
inline constexpr uint32_t kLakeColorRef = 0xC04000;  // 0x00BBGGRR: a dark blue

// Adds the three layers (fields, roads, lake) to the view and fits it to them.
void AddGeneratedLayers(polvex::TMapView& view);

}  // namespace demo
