#pragma once
// Reading the kernel's own map file into a view: the file's first bytes and
// size are checked, then it is loaded whole and its image read. Every link,
// count and size of the file is checked against its bytes before it is used;
// a damaged file keeps what was read before the damage: the layers before it
// and the objects of the layer it cuts short.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kernel/codecs/map_bin_image.h"
#include "kernel/model/feature.h"

namespace polvex {

class TMapView;
class TLayer;

enum class MapBinStatus { Ok, OpenFailed, Unrecognised, Incompatible, Damaged };

// The largest map file read: the reader holds the whole file in memory.
inline constexpr uint64_t kMaxMapFileSize = uint64_t{1} << 30;

// 1 when read; 0 after the error report.
int ReadFromBinFile(TMapView& view, std::string_view fileName);
// Reads a whole file's bytes into the view; reports nothing.
MapBinStatus ReadMapBinImage(TMapView& view, std::span<const uint8_t> bytes);

// The steps.
MapBinStatus MapBinLoadFile(std::string_view fileName, std::vector<uint8_t>& bytes);
// The size, magic and version of an image.
MapBinStatus MapBinCheckFormat(std::span<const uint8_t> bytes);
MapBinStatus MapBinReadHeader(TMapView& view, const TMapBinReader& file);
MapBinStatus MapBinReadLayers(TMapView& view, const TMapBinReader& file);

// A layer's field table: the definitions and where each field's values lie.
struct TMapBinFields {
  std::vector<field_DB_struct> definitions;
  std::vector<size_t> valuesAt;
  std::vector<size_t> valueSizes;
};
TMapBinFields MapBinReadFieldTable(const TMapBinReader& file, size_t block);
// Fills a layer made for the block; throws MapBinDamaged before its objects.
// False when the object table is damaged: the layer is complete but for the
// objects from the damage on.
bool MapBinReadLayer(TLayer& layer, const TMapBinReader& file, size_t block, const TMapBinFields& fields);
// One object entry of slot `slot`, appended to the layer; throws MapBinDamaged.
void MapBinReadObject(TLayer& layer, const TMapBinReader& file, size_t entry, size_t slot,
                      const TMapBinFields& fields);

}  // namespace polvex
