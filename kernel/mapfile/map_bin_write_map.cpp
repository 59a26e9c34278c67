// Writing a whole map: the image's size, the header and view block, the file.
#include <bit>
#include <cstring>
#include <new>

#include "kernel/codecs/byte_image.h"
#include "kernel/codecs/map_bin_file_io.h"
#include "kernel/codecs/map_bin_layout.h"
#include "kernel/mapfile/map_bin_writer.h"
#include "kernel/model/layer.h"
#include "kernel/view/map_view/busy_cursor.h"
#include "kernel/view/map_view/event_channel.h"
#include "kernel/view/map_view.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

using namespace mapbin;

namespace {

// Room for rounding in the size computation.
constexpr size_t kSlack = 16;

// The message is converted to CP1251, and the system's error code is appended in decimal.
void ReportWriteError(TMapView& view, int errorCode) {
  const std::string text = platform::Utf8ToCp1251("Ошибка записи файла \n Код ошибки: ") + std::to_string(errorCode);
  ShowError(view, nullptr, text, "", platform::MB_OK);
}

}  // namespace

// Cuts after the last '/' or '\', whichever comes later: "maps\a/b.map" gives "b.map". A name with
// neither is returned whole, and one ending in a separator gives an empty view.
std::string_view MapBinBaseName(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool MapBinAlloc(TMapView& view, TMapBinBuffer& image) {
  // The size is kLayerLinksAt bytes before the layer links, one 4-byte link per layer, some slack,
  // and each layer's block. All bytes start zero, which the writers rely on for empty values and
  // unset links.
  size_t size = kLayerLinksAt + size_t{4} * static_cast<size_t>(view.LayerCount()) + kSlack;
  for (int32_t i = 0; i < view.LayerCount(); ++i) size += MapBinLayerSize(*view.LayerAt(i));
  try {
    image.bytes.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Offsets restart from zero; layerTable is set later by MapBinWriteViewBlock.
  image.cursor = 0;
  image.layerTable = 0;
  return true;
}

void MapBinWriteHeader(TMapView& view, TMapBinBuffer& image, std::string_view fileName) {
  // Reserves everything before the view block; the extent and projection stay zero when the view
  // has none.
  image.Take(kViewBlockAt);
  image.PutBytes(kMagicAt, std::span(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic));
  image.PutBytes(kVersionAt, std::span(reinterpret_cast<const uint8_t*>(kVersion), sizeof kVersion));
  image.PutText(kMapNameAt, MapBinBaseName(fileName), kNameFieldSize);
  if (view.HasExtent()) {
    const TRectD& e = view.MapExtent();
    const std::span<uint8_t> extent = image.At(kExtentAt, 32);
    PutF64(extent, 0, e.xmin);
    PutF64(extent, 8, e.ymin);
    PutF64(extent, 16, e.xmax);
    PutF64(extent, 24, e.ymax);
  }
  if (view.Projection().has) image.PutBytes(kProjAt, ProjInfoImage(view.Projection().proj));
}

void MapBinWriteViewBlock(TMapView& view, TMapBinBuffer& image) {
  // The live mode, scale and transform origin go where the record keeps them.
  TMapViewParam param = view.Options();
  param.Mode = view.Mode();
  param.Scale = view.Transform().k;
  param.CenterX = view.Transform().x0;
  param.CenterY = view.Transform().y0;
  const size_t at = image.Take(kViewBlockSize);
  // The record's bytes are copied as they are; WriteToBinFile asserts the record is exactly
  // kViewBlockSize bytes and that the machine is little-endian.
  image.PutBytes(at, std::span(reinterpret_cast<const uint8_t*>(&param), sizeof param));
  image.PutLink(kLayerTableLinkAt, kLayerTableAt);
  image.PutU32(kViewBlockSizeAt, kViewBlockSize);
  // The layer table holds its count, then one link slot per layer, left zero for MapBinWriteLayer
  // to fill.
  image.layerTable = image.Take(4);
  image.PutU32(image.layerTable, static_cast<uint32_t>(view.LayerCount()));
  image.Take(size_t{4} * static_cast<size_t>(view.LayerCount()));
}

int MapBinWriteFile(const TMapBinBuffer& image, std::string_view fileName) {
  // Only the bytes used so far are written, not the slack; the name is converted from CP1251 to
  // UTF-8 for the file system.
  return ReplaceFileWith(platform::Cp1251ToUtf8(fileName), std::span(image.bytes.data(), image.cursor));
}

void MapBinFree(TMapBinBuffer& image) { image = TMapBinBuffer{}; }

int WriteToBinFile(TMapView& view, std::string_view fileName) {
  static_assert(std::endian::native == std::endian::little && sizeof(TMapViewParam) == kViewBlockSize);
  const TBusyScope busy(view);
  TMapBinBuffer image;
  // Without memory for the image, 0 is returned with no message.
  if (!MapBinAlloc(view, image)) return 0;
  MapBinWriteHeader(view, image, fileName);
  MapBinWriteViewBlock(view, image);
  for (int32_t i = 0; i < view.LayerCount(); ++i) MapBinWriteLayer(*view.LayerAt(i), image, i);
  const int error = MapBinWriteFile(image, fileName);
  // The image is released before the error report.
  MapBinFree(image);
  if (error != 0) {
    ReportWriteError(view, error);
    return 0;
  }
  return 1;
}

}  // namespace polvex
