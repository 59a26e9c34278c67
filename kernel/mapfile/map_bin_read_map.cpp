// Reading a whole map: the file, its header and view block, its layers.
#include <bit>
#include <cmath>
#include <cstring>

#include "kernel/codecs/map_bin_file_io.h"
#include "kernel/codecs/map_bin_layout.h"
#include "kernel/mapfile/map_bin_reader.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/damaged_file.h"
#include "kernel/view/map_view/busy_cursor.h"
#include "kernel/view/map_view/event_channel.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "kernel/view/map_view/view_param_checks.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

using namespace mapbin;

namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The major version number; 0 when bytes 2-4 are not digit, '.', digit.
int MajorVersion(std::span<const uint8_t> bytes) {
  // Only a single-digit major version passes: "3.1" gives 3, while "10.0" fails the '.' test and
  // gives 0. It is called only after MapBinCheckFormat's size check.
  if (!IsDigit(bytes[kVersionAt]) || bytes[kVersionAt + 1] != '.' || !IsDigit(bytes[kVersionAt + 2])) return 0;
  return bytes[kVersionAt] - '0';
}

bool AllFinite(const TRectD& r) {
  return std::isfinite(r.xmin) && std::isfinite(r.ymin) && std::isfinite(r.xmax) && std::isfinite(r.ymax);
}

void ReadExtent(TMapView& view, const TMapBinReader& file) {
  const TRectD extent{file.F64(kExtentAt), file.F64(kExtentAt + 8), file.F64(kExtentAt + 16),
                      file.F64(kExtentAt + 24)};
  // If any corner is NaN or infinite, the map extent is set empty.
  view.SetMapExtent(AllFinite(extent) ? extent : EmptyRectD());
}

void ReadProjection(TMapView& view, const TMapBinReader& file) {
  TViewProjection& projection = view.Projection();
  projection.proj = ReadProjInfoImage(file.Bytes(kProjAt, kProjInfoImageSize).first<kProjInfoImageSize>());
  // A map stored without a projection has no unit length: plain units of 1 km.
  if (!std::isfinite(projection.proj.unitSize) || projection.proj.unitSize <= 0) projection.proj.unitSize = 1.0;
  projection.has = true;
  // A plain projection gets no handle.
  if (projection.proj.type != PROJ_PLAIN) InitProjHandle(projection.proj);
}

// The stored view block, with the view's own values of the members a file
// does not set and of values the view cannot use.
void ReadViewBlock(TMapView& view, const TMapBinReader& file) {
  // The block is copied straight into the struct, which is only right on a little-endian build
  // where the struct has the block's exact size. Both are checked at compile time.
  static_assert(std::endian::native == std::endian::little && sizeof(TMapViewParam) == kViewBlockSize);
  TMapViewParam param;
  std::memcpy(&param, file.Bytes(kViewBlockAt, kViewBlockSize).data(), sizeof param);
  const TMapViewParam& current = view.Options();
  // These members keep the running view's values whatever the file holds.
  param.ErrorsAsEvents = current.ErrorsAsEvents;
  param.DrawingEnabled = current.DrawingEnabled;
  param.ZoomFactor = current.ZoomFactor;
  param.WheelDivisor = current.WheelDivisor;
  param.ArcPoints = current.ArcPoints;
  KeepSaneValues(param, current, {view.Transform().x0, view.Transform().y0});
  // A NaN, zero or negative stored scale falls back to the view's current transform factor.
  const double k = std::isfinite(param.Scale) && param.Scale > 0 ? param.Scale : view.Transform().k;
  // A mode outside kPan..kZoomRectSelect keeps the view's current mode.
  const int32_t mode = param.Mode >= mouse::kPan && param.Mode <= mouse::kZoomRectSelect ? param.Mode : view.Mode();
  param.Mode = mode;
  view.Settings().param = param;
  view.Settings().mode = mode;
  view.SetTransform(k, param.CenterX, param.CenterY);
  if (view.HasDevice()) AdjustToViewSize(view);
}

MapBinStatus ReadLayerBlock(TMapView& view, const TMapBinReader& file, size_t block) {
  file.Need(block, kLayerHeadSize);
  // A wrong tag is refused before any layer is made.
  if (file.U32(block + kLayerTagAt) != kLayerTag) return MapBinStatus::Incompatible;
  // The field table is read first because the layer is made with its definitions. Damage found
  // here throws before the layer exists.
  const TMapBinFields fields = MapBinReadFieldTable(file, block);
  const std::string name = file.Text(block + kLayerNameAt, kNameFieldSize);
  const int32_t id = AddEmptyLayer(view, name, EmptyRectD(), 0, 0, kUnitMetre, fields.definitions);
  const int32_t index = view.GetLayIndexById(id);
  // If the new layer cannot be found, the file is reported as Incompatible.
  if (index < 0) return MapBinStatus::Incompatible;
  try {
    // A layer cut short in its objects stays with the objects before the damage.
    if (!MapBinReadLayer(*view.LayerAt(index), file, block, fields)) return MapBinStatus::Damaged;
  } catch (const MapBinDamaged&) {
    // Damage before the objects leaves nothing of the layer worth keeping.
    view.DelLayer(index);
    // ReadMapBinImage turns the rethrown damage into Damaged, keeping the layers read before this
    // one.
    throw;
  }
  return MapBinStatus::Ok;
}

void ReportStatus(TMapView& view, MapBinStatus status, std::string_view fileName) {
  std::string text;
  switch (status) {
    case MapBinStatus::OpenFailed:
      text = platform::Utf8ToCp1251("Ошибка открытия файла ") + std::string(fileName);
      break;
    case MapBinStatus::Unrecognised:
      text = platform::Utf8ToCp1251("Формат файла не распознан");
      break;
    case MapBinStatus::Incompatible:
      text = platform::Utf8ToCp1251("Формат файла несовместим с текущей версией Polvex");
      break;
    case MapBinStatus::Damaged:
      text = DamagedFileText(fileName);
      break;
    case MapBinStatus::Ok:
      // Ok shows no message.
      return;
  }
  ShowError(view, nullptr, text, "Error", platform::MB_OK);
}

}  // namespace

MapBinStatus MapBinLoadFile(std::string_view fileName, std::vector<uint8_t>& bytes) {
  // The magic, the version and the size are known before the file is read whole.
  MapBinStatus headStatus = MapBinStatus::Ok;
  const auto accept = [&headStatus](std::span<const uint8_t> head, uint64_t size) {
    // The lambda sees the head and the size before the whole file is read. A file over 1 GiB
    // counts as Unrecognised, and any other refusal keeps the status MapBinCheckFormat gave.
    headStatus = size > kMaxMapFileSize ? MapBinStatus::Unrecognised : MapBinCheckFormat(head);
    return headStatus == MapBinStatus::Ok;
  };
  // The file name is converted from CP1251 to UTF-8 to open it.
  switch (ReadCheckedFile(platform::Cp1251ToUtf8(fileName), kMinFileSize, accept, bytes)) {
    case FileReadResult::Ok:
      return MapBinStatus::Ok;
    case FileReadResult::Refused:
      return headStatus;
    case FileReadResult::OpenFailed:
    case FileReadResult::ReadFailed:
      break;
  }
  return MapBinStatus::OpenFailed;
}

MapBinStatus MapBinCheckFormat(std::span<const uint8_t> bytes) {
  if (bytes.size() < kMinFileSize || bytes[0] != kMagic[0] || bytes[1] != kMagic[1])
    return MapBinStatus::Unrecognised;
  // A malformed version (0) and version 1 are both Incompatible.
  if (MajorVersion(bytes) < 2) return MapBinStatus::Incompatible;
  return MapBinStatus::Ok;
}

MapBinStatus MapBinReadHeader(TMapView& view, const TMapBinReader& file) {
  // The stored view block size must match the struct that ReadViewBlock copies into.
  if (file.U32(kViewBlockSizeAt) != kViewBlockSize) return MapBinStatus::Incompatible;
  file.Need(kViewBlockAt, kViewBlockSize);
  ReadExtent(view, file);
  ReadProjection(view, file);
  ReadViewBlock(view, file);
  return MapBinStatus::Ok;
}

MapBinStatus MapBinReadLayers(TMapView& view, const TMapBinReader& file) {
  const size_t table = file.Follow(kLayerTableLinkAt);
  const uint32_t count = file.CountOf(table, table + 4, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const MapBinStatus status = ReadLayerBlock(view, file, file.Follow(table + 4 + size_t{4} * i));
    // Reading stops at the first layer that is not Ok; layers read before it stay in the view.
    if (status != MapBinStatus::Ok) return status;
  }
  return MapBinStatus::Ok;
}

MapBinStatus ReadMapBinImage(TMapView& view, std::span<const uint8_t> bytes) {
  MapBinStatus status = MapBinCheckFormat(bytes);
  if (status != MapBinStatus::Ok) return status;
  const TMapBinReader file(bytes);
  try {
    status = MapBinReadHeader(view, file);
    if (status == MapBinStatus::Ok) status = MapBinReadLayers(view, file);
  } catch (const MapBinDamaged&) {
    // Damage thrown anywhere in the header or the layers ends the read as Damaged.
    status = MapBinStatus::Damaged;
  }
  return status;
}

int ReadFromBinFile(TMapView& view, std::string_view fileName) {
  // The busy scope covers both the read and the error report.
  const TBusyScope busy(view);
  std::vector<uint8_t> bytes;
  MapBinStatus status = MapBinLoadFile(fileName, bytes);
  if (status == MapBinStatus::Ok) status = ReadMapBinImage(view, bytes);
  ReportStatus(view, status, fileName);
  return status == MapBinStatus::Ok ? 1 : 0;
}

}  // namespace polvex
