#include "kernel/model/store/geometry_store.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>

#include <fcntl.h>
#include <sys/stat.h>

#include "kernel/codecs/byte_image.h"
#include "kernel/model/store/record_images.h"
#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/file_lookup.h"
#include "platform/message_box.h"

namespace polvex {

static_assert(std::endian::native == std::endian::little, "the store's vertices are read in place");
static_assert(sizeof(TPointD) == 16 && alignof(TPointD) <= 8);

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kVertexSize = sizeof(TPointD);
// The bytes of a part record written back on unmapping: hole flag and box.
constexpr size_t kPartWriteBackFrom = 16;
constexpr char kViewProblem[] = "Проблемы с памятью для проекции файла";

// Where the records and vertices lie in a view, checked against its size.
struct TStoreLayout {
  size_t partCount = 0;
  size_t vertexCount = 0;
  size_t VertexOffset() const { return kHeaderSize + partCount * kPartImageSize; }
};

// Visits every part of the list's objects in order. Objects and their part
// arrays lie apart on the heap, so the object a few places ahead and the part
// array of the one before it are asked for early and their loads overlap.
template <class List, class Visit>
bool ForEachPart(List& list, Visit&& visit) {
  constexpr size_t kObjectsAhead = 8, kPartsAhead = 4;
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kObjectsAhead < count) __builtin_prefetch(list[i + kObjectsAhead].get());
    if (i + kPartsAhead < count) __builtin_prefetch(list[i + kPartsAhead]->parts.data());
    for (auto& part : list[i]->parts)
      if (!visit(part)) return false;
  }
  return true;
}

// The number of parts of the list's objects.
size_t CountParts(const TObjectList& list) {
  constexpr size_t kObjectsAhead = 8;
  const size_t count = list.size();
  size_t parts = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + kObjectsAhead < count) __builtin_prefetch(list[i + kObjectsAhead].get());
    parts += list[i]->parts.size();
  }
  return parts;
}

// The layout when the view holds a record for every part of the layer's
// objects, no count is negative and all the vertices fit after the records;
// none otherwise.
std::optional<TStoreLayout> CheckLayout(const TLayer& layer, const TMappedFile& view) {
  const size_t size = view.Size();
  TStoreLayout layout;
  layout.partCount = CountParts(layer.Content().objects);
  if (size < kHeaderSize || layout.partCount > (size - kHeaderSize) / kPartImageSize) return std::nullopt;
  const std::span<const uint8_t> records(view.Bytes() + kHeaderSize, layout.partCount * kPartImageSize);
  for (size_t at = 0; at < records.size(); at += kPartImageSize) {
    const int32_t count = GetI32(records, at);
    if (count < 0) return std::nullopt;
    layout.vertexCount += static_cast<size_t>(count);
  }
  if (layout.vertexCount > (size - layout.VertexOffset()) / kVertexSize) return std::nullopt;
  return layout;
}

void ReportStoreFailure(const char* text) {
  platform::ShowMessageBox(QStringLiteral("Error"), QString::fromUtf8(text));
}

// Opens the layer's store (read-only for copy-on-write, never created).
platform::UniqueFd OpenStore(const TGeometryStore& store, bool copyOnWrite) {
  const std::optional<std::filesystem::path> path = platform::FindFileNoCase(platform::Cp1251ToUtf8(store.fileName));
  if (!path) return {};
  return platform::UniqueFd(::open(path->c_str(), (copyOnWrite ? O_RDONLY : O_RDWR) | O_CLOEXEC));
}

// The whole store mapped and its pages mapped in at once: a store not yet in
// the page cache is read in through the mapping, in the large pieces it asks
// for, and its records and vertices are then read in place.
std::unique_ptr<TMappedFile> MapStore(const TGeometryStore& store) {
  struct stat info {};
  if (!store.file.IsOpen() || ::fstat(store.file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  auto view = TMappedFile::Map(store.file.Get(), static_cast<size_t>(info.st_size), store.copyOnWrite != 0);
  if (view) view->MapInAhead();
  return view;
}

// Gives every part whose vertices still lie in the view its hole flag and box
// back in its record (read-write stores only), then leaves it without vertices.
void DetachParts(TObjectList& list, const TMappedFile& view, bool writeBack) {
  const uint8_t* first = view.Bytes();
  const uint8_t* last = first + view.Size();
  ForEachPart(list, [&](TPartM& part) {
    const auto* record = static_cast<const uint8_t*>(part.points.Keeper());
    if (!part.points.IsBorrowed() || record < first || record >= last) return true;
    if (writeBack) {
      const auto image = PartImage(part);
      std::memcpy(const_cast<uint8_t*>(record) + kPartWriteBackFrom, image.data() + kPartWriteBackFrom,
                  kPartImageSize - kPartWriteBackFrom);
    }
    part.points.clear();
    return true;
  });
}

void UnmapView(TLayer& layer) {
  TGeometryStore& store = layer.Content().geometryStore;
  if (store.view) {
    const bool writeBack = store.copyOnWrite == 0;
    DetachParts(layer.Content().objects, *store.view, writeBack);
    DetachParts(layer.Content().deleted, *store.view, writeBack);
  }
  store.view.reset();
  store.mapped = 0;
}

void CloseMapping(TGeometryStore& store) {
  store.view.reset();
  store.file = platform::UniqueFd();
}

// Reads every part's record into the part and points its vertices into the
// view, objects in list order. The counts are checked again as they are read,
// so a shared store changed since it was checked fails here instead of
// pointing past the view; the parts pointed so far are then detached.
bool PointPartsIntoView(TLayer& layer, const TStoreLayout& layout) {
  const std::shared_ptr<TMappedFile>& view = layer.Content().geometryStore.view;
  const uint8_t* record = view->Bytes() + kHeaderSize;
  auto* vertex = reinterpret_cast<TPointD*>(view->Bytes() + layout.VertexOffset());
  size_t verticesLeft = layout.vertexCount;
  size_t recordsLeft = layout.partCount;
  TPartM read;
  const bool pointed = ForEachPart(layer.Content().objects, [&](TPartM& part) {
    if (recordsLeft == 0) return false;
    const int32_t count = ReadPartImage(std::span<const uint8_t, kPartImageSize>(record, kPartImageSize), read);
    if (count < 0 || static_cast<size_t>(count) > verticesLeft) return false;
    part.hole = read.hole;
    part.box = read.box;
    part.points = TVertexArray::Borrowed(vertex, static_cast<size_t>(count), std::shared_ptr<const void>(view, record));
    vertex += count;
    verticesLeft -= static_cast<size_t>(count);
    record += kPartImageSize;
    --recordsLeft;
    return true;
  });
  if (!pointed) UnmapView(layer);
  return pointed;
}

// The parts pointed at the view; a failure is reported and closes the store.
bool PointPartsIntoCheckedView(TLayer& layer, const TStoreLayout& layout) {
  TGeometryStore& store = layer.Content().geometryStore;
  if (PointPartsIntoView(layer, layout)) return true;
  CloseMapping(store);
  ReportStoreFailure(kViewProblem);
  return false;
}

void MarkMapped(TLayer& layer) {
  layer.Content().geometryStore.mapped = 1;
  layer.Bounds().extentEmpty = 0;
}

}  // namespace

std::string GeometryStoreName(std::string_view layerFileName) {
  const size_t folderEnd = layerFileName.find_last_of("/\\:");
  const size_t dot = layerFileName.find_last_of('.');
  const bool hasExtension = dot != std::string_view::npos && (folderEnd == std::string_view::npos || dot > folderEnd);
  return std::string(hasExtension ? layerFileName.substr(0, dot) : layerFileName) + ".mpp";
}

void WriteCopy(TLayer& layer, int32_t mode) {
  TGeometryStore& store = layer.Content().geometryStore;
  const int32_t copyOnWrite = mode != 0 ? 1 : 0;
  if (store.file.IsOpen() && copyOnWrite == store.copyOnWrite) return;
  if (store.mapped) UnmapView(layer);
  CloseMapping(store);

  const int32_t previousMode = store.copyOnWrite;
  store.copyOnWrite = copyOnWrite;
  store.file = OpenStore(store, copyOnWrite != 0);
  store.view = MapStore(store);
  const std::optional<TStoreLayout> layout = store.view ? CheckLayout(layer, *store.view) : std::nullopt;
  if (!layout) {
    CloseMapping(store);
    store.copyOnWrite = previousMode;
    ReportStoreFailure("Проблемы с памятью на диске");
    return;
  }
  // Mapped as FileMapping(1) maps, with the layout just checked.
  if (PointPartsIntoCheckedView(layer, *layout)) MarkMapped(layer);
}

void FileMapping(TLayer& layer, int32_t on) {
  TGeometryStore& store = layer.Content().geometryStore;
  const int32_t wanted = on != 0 ? 1 : 0;
  if (wanted == store.mapped) return;
  if (wanted == 0) {
    UnmapView(layer);
    layer.Bounds().extentEmpty = 1;
    return;
  }
  if (MapGeometryView(layer)) MarkMapped(layer);
}

int MapGeometryView(TLayer& layer) {
  TGeometryStore& store = layer.Content().geometryStore;
  if (!store.view) store.view = MapStore(store);
  const std::optional<TStoreLayout> layout = store.view ? CheckLayout(layer, *store.view) : std::nullopt;
  if (!layout) {
    CloseMapping(store);
    ReportStoreFailure(kViewProblem);
    return 0;
  }
  return PointPartsIntoCheckedView(layer, *layout) ? 1 : 0;
}

void CloseGeometryStore(TLayer& layer) {
  UnmapView(layer);
  CloseMapping(layer.Content().geometryStore);
  layer.Content().geometryStore.copyOnWrite = 0;
}

}  // namespace polvex
