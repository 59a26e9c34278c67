#include "kernel/model/store/geometry_store.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "kernel/model/store/part_walk.h"
#include "kernel/model/store/parts_into_view.h"
#include "kernel/model/store/record_images.h"
#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/file_lookup.h"
#include "platform/message_box.h"

namespace polvex {

static_assert(std::endian::native == std::endian::little, "the store's vertices are read in place");
static_assert(sizeof(TPointD) == 16 && alignof(TPointD) <= 8);

namespace {

constexpr size_t kVertexSize = sizeof(TPointD);
// The bytes of a part record written back on unmapping: hole flag and box.
constexpr size_t kPartWriteBackFrom = 16;
constexpr char kViewProblem[] = "Проблемы с памятью для проекции файла";
constexpr char kDiskProblem[] = "Проблемы с памятью на диске";

// The windows a view handed out, told apart from own arrays and from the
// windows of other views by where they start, and each window's record.
class TViewWindows {
 public:
  TViewWindows(const TMappedFile& view, std::span<const size_t> firstVertices)
      : bytes_(view.Bytes()), size_(view.Size()), firstVertices_(firstVertices) {}

  bool Holds(const TVertexArray& points) const {
    const auto at = reinterpret_cast<uintptr_t>(points.data());
    const auto first = reinterpret_cast<uintptr_t>(bytes_);
    return points.IsBorrowed() && at >= first && at - first < size_;
  }
  // The record of a window the view holds; null when the view did not keep
  // where its records' vertices start.
  uint8_t* RecordOf(const TVertexArray& window) const {
    auto* at = reinterpret_cast<uint8_t*>(const_cast<TPointD*>(window.data()));
    if (window.empty()) return at;  // a part without vertices: a window onto its record
    if (firstVertices_.empty()) return nullptr;
    const uint8_t* vertices = bytes_ + kStoreHeaderSize + firstVertices_.size() * kPartImageSize;
    const auto vertex = static_cast<size_t>(at - vertices) / kVertexSize;
    // The last record that starts there: records without vertices before it start there too.
    const auto after = std::upper_bound(firstVertices_.begin(), firstVertices_.end(), vertex);
    const auto index = static_cast<size_t>(after - firstVertices_.begin()) - 1;
    return bytes_ + kStoreHeaderSize + index * kPartImageSize;
  }

 private:
  uint8_t* bytes_;
  size_t size_;
  std::span<const size_t> firstVertices_;
};

// Where a store keeps its records' first vertices: only a read-write store
// writes records back.
std::vector<size_t>* FirstVerticesToKeep(TGeometryStore& store) {
  return store.copyOnWrite == 0 ? &store.recordFirstVertices : nullptr;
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

// Whether the view still shows the whole store: its file holds every byte of
// it and no page of it was lost to a cut since it was mapped. Reading a page
// of a mapping that lies past the end of its file raises SIGBUS, copy-on-write
// or not; the view's guard then gives the reader zeros instead.
bool FileCoversView(const TGeometryStore& store) {
  struct stat info {};
  return store.view && !store.view->Cut() && store.file.IsOpen() && ::fstat(store.file.Get(), &info) == 0 &&
         static_cast<uint64_t>(info.st_size) >= store.view->Size();
}

// Takes the windows back from every part whose vertices lie in the view, after
// giving its hole flag and box back to its record when `writeBack` is set.
void DetachParts(TObjectList& list, const TViewWindows& windows, bool writeBack) {
  ForEachPart(list, [&](TPartM& part) {
    if (!windows.Holds(part.points)) return true;
    if (uint8_t* record = writeBack ? windows.RecordOf(part.points) : nullptr) {
      const auto image = PartImage(part);
      std::memcpy(record + kPartWriteBackFrom, image.data() + kPartWriteBackFrom, kPartImageSize - kPartWriteBackFrom);
    }
    part.points.clear();
    return true;
  });
}

// Unmaps the view (its windows taken back already).
void DropView(TGeometryStore& store) {
  store.view.reset();
  store.recordFirstVertices = std::vector<size_t>();
}

// Unmaps the view after taking back the parts' windows. A read-write store
// gets its records back only while its file still holds them; one that was
// cut is reported instead.
void UnmapView(TLayer& layer) {
  TGeometryStore& store = layer.Content().geometryStore;
  if (store.view) {
    const bool whole = FileCoversView(store);
    const bool writeBack = store.copyOnWrite == 0 && whole;
    const TViewWindows windows(*store.view, store.recordFirstVertices);
    DetachParts(layer.Content().objects, windows, writeBack);
    DetachParts(layer.Content().deleted, windows, writeBack);
    if (!whole) ReportStoreFailure(kDiskProblem);
  }
  DropView(store);
  store.mapped = 0;
}

void CloseMapping(TGeometryStore& store) {
  DropView(store);
  store.file = platform::UniqueFd();
}

void MarkMapped(TLayer& layer) {
  layer.Content().geometryStore.mapped = 1;
  layer.Bounds().extentEmpty = 0;
}

void MarkUnmapped(TLayer& layer) {
  UnmapView(layer);
  layer.Bounds().extentEmpty = 1;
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
  // Mapped as FileMapping(1) maps, with the failure this request reports.
  if (!store.view || !PointPartsIntoView(layer.Content().objects, *store.view, FirstVerticesToKeep(store), store.partCount)) {
    CloseMapping(store);
    store.copyOnWrite = previousMode;
    ReportStoreFailure(kDiskProblem);
    return;
  }
  MarkMapped(layer);
}

void FileMapping(TLayer& layer, int32_t on) {
  TGeometryStore& store = layer.Content().geometryStore;
  const int32_t wanted = on != 0 ? 1 : 0;
  if (wanted == store.mapped) return;
  if (wanted == 0) {
    MarkUnmapped(layer);
    return;
  }
  if (MapGeometryView(layer)) MarkMapped(layer);
}

int MapGeometryView(TLayer& layer) {
  TGeometryStore& store = layer.Content().geometryStore;
  if (!store.view) store.view = MapStore(store);
  if (!store.view || !PointPartsIntoView(layer.Content().objects, *store.view, FirstVerticesToKeep(store), store.partCount)) {
    CloseMapping(store);
    ReportStoreFailure(kViewProblem);
    return 0;
  }
  return 1;
}

bool UnmapGeometryStoreIfCut(TLayer& layer) {
  TGeometryStore& store = layer.Content().geometryStore;
  if (!store.view || FileCoversView(store)) return false;
  MarkUnmapped(layer);  // reports the cut store
  CloseMapping(store);
  return true;
}

bool GeometryStoreReadCut(const TLayer& layer) {
  const TGeometryStore& store = layer.Content().geometryStore;
  return store.view && store.view->Cut();
}

void TakeVerticesOutOfStore(TFeatureM& object) {
  for (TPartM& part : object.parts)
    if (part.points.IsBorrowed()) part.points.OwnCopy();
}

void CloseGeometryStore(TLayer& layer) {
  UnmapView(layer);
  CloseMapping(layer.Content().geometryStore);
  layer.Content().geometryStore.copyOnWrite = 0;
}

}  // namespace polvex
