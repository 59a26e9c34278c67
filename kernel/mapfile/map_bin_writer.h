#pragma once
// Writing a whole map view into the kernel's own map file: the image is
// sized from the counts, filled (header, view block, one block per layer)
// and written in one go.
#include <cstdint>
#include <string_view>

#include "kernel/codecs/map_bin_image.h"

namespace polvex {

class TMapView;
class TLayer;

// 1 when written; 0 after the error report.
int WriteToBinFile(TMapView& view, std::string_view fileName);

// The steps. MapBinAlloc sizes and allocates the zero-filled image (false
// when there is no memory for it).
bool MapBinAlloc(TMapView& view, TMapBinBuffer& image);
void MapBinWriteHeader(TMapView& view, TMapBinBuffer& image, std::string_view fileName);
void MapBinWriteViewBlock(TMapView& view, TMapBinBuffer& image);
void MapBinWriteLayer(TLayer& layer, TMapBinBuffer& image, int32_t index);
// 0 when written, else the system's error code.
int MapBinWriteFile(const TMapBinBuffer& image, std::string_view fileName);
void MapBinFree(TMapBinBuffer& image);

// What one layer's block takes.
size_t MapBinLayerSize(const TLayer& layer);
// The text data of a text object: its lines, each followed by CR LF.
std::string MapBinObjectText(const struct TTextM& text);
// The file-name part of a name (after the last '/' or '\').
std::string_view MapBinBaseName(std::string_view name);

}  // namespace polvex
