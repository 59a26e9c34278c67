/*
 * Maps a layer's vertex store file into memory and points each part of the layer's objects at its
 * own record and vertices there. The file holds an 8-byte header, one record per part in object
 * order, each starting with its vertex count, then all vertices packed in that order. WriteCopy
 * opens the file read-write or read-only for copy-on-write and maps it; FileMapping and
 * MapGeometryView check the layout and point parts into the view; UnmapView detaches them again.
 * The store's file, view, mapped and copyOnWrite fields are shared state, and parts must be
 * detached before the view is dropped.
 */
#include "kernel/model/geometry_store.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#include "kernel/formats/byte_image.h"
#include "kernel/formats/record_images.h"
#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/file_lookup.h"
#include "platform/message_box.h"

namespace polvex {

// Vertices are used in place through a TPointD pointer, so the file's little-endian numbers must
// match the machine's order.
static_assert(std::endian::native == std::endian::little, "the store's vertices are read in place");
// The vertex stride in the file is kVertexSize, so TPointD must be exactly 16 bytes with no
// padding.
static_assert(sizeof(TPointD) == 16 && alignof(TPointD) <= 8);

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kVertexSize = sizeof(TPointD);
// The bytes of a part record written back on unmapping: hole flag and box.
constexpr size_t kPartWriteBackFrom = 16;

// Where the records and vertices lie in a view, checked against its size.
struct TStoreLayout {
  size_t partCount = 0;
  size_t vertexCount = 0;
  // For example, three parts put the first vertex at 8 + 3 * kPartImageSize.
  size_t VertexOffset() const { return kHeaderSize + partCount * kPartImageSize; }
};

// Counts parts of live objects only, the same ones PointPartsIntoView walks.
size_t PartCountOf(const TLayer& layer) {
  size_t total = 0;
  for (const auto& object : layer.Content().objects) total += object->parts.size();
  return total;
}

// The layout when the view holds partCount records with counts that are not
// negative and all their vertices; none otherwise.
std::optional<TStoreLayout> CheckLayout(const TMappedFile& view, size_t partCount) {
  TStoreLayout layout{partCount, 0};
  // The min keeps a view shorter than the header from wrapping the subtraction; passing this also
  // keeps VertexOffset within the view for the next lines.
  if (partCount > (view.Size() - std::min(view.Size(), kHeaderSize)) / kPartImageSize) return std::nullopt;
  const std::span<const uint8_t> bytes(view.Bytes(), view.Size());
  const size_t room = (view.Size() - layout.VertexOffset()) / kVertexSize;
  for (size_t i = 0; i < partCount; ++i) {
    const int32_t count = GetI32(bytes, kHeaderSize + i * kPartImageSize);
    if (count < 0) return std::nullopt;
    layout.vertexCount += static_cast<size_t>(count);
    // The total is checked after each record, so one huge count stops the walk before the sum can
    // run past the view.
    if (layout.vertexCount > room) return std::nullopt;
  }
  return layout;
}

void ReportStoreFailure(const char* text) {
  platform::ShowMessageBox(QStringLiteral("Error"), QString::fromUtf8(text));
}

// Opens the layer's store (read-only for copy-on-write, never created).
TStoreFile OpenStore(const TGeometryStore& store, bool copyOnWrite) {
  const std::optional<std::filesystem::path> path = platform::FindFileNoCase(platform::Cp1251ToUtf8(store.fileName));
  if (!path) return {};
  return TStoreFile(::open(path->c_str(), (copyOnWrite ? O_RDONLY : O_RDWR) | O_CLOEXEC));
}

std::unique_ptr<TMappedFile> MapStore(const TGeometryStore& store) {
  struct stat info {};
  // Only regular files are mapped, over their size at this moment.
  if (!store.file.IsOpen() || ::fstat(store.file.Descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  return TMappedFile::Map(store.file.Descriptor(), static_cast<size_t>(info.st_size), store.copyOnWrite != 0);
}

// Gives every part whose vertices still lie in the view its hole flag and box
// back in its record (read-write stores only), then leaves it without vertices.
void DetachParts(TObjectList& list, const TMappedFile& view, bool writeBack) {
  const uint8_t* first = view.Bytes();
  const uint8_t* last = first + view.Size();
  for (auto& object : list) {
    for (TPartM& part : object->parts) {
      const auto* record = static_cast<const uint8_t*>(part.points.Keeper());
      // Parts owning their arrays, or borrowing outside this view, are left as they are.
      if (!part.points.IsBorrowed() || record < first || record >= last) continue;
      if (writeBack) {
        const auto image = PartImage(part);
        // Bytes before kPartWriteBackFrom, the vertex count among them, stay as written, so the
        // vertex layout does not shift.
        std::memcpy(const_cast<uint8_t*>(record) + kPartWriteBackFrom, image.data() + kPartWriteBackFrom,
                    kPartImageSize - kPartWriteBackFrom);
      }
      part.points.clear();
    }
  }
}

void UnmapView(TLayer& layer) {
  TGeometryStore& store = layer.Content().geometryStore;
  if (store.view) {
    // A copy-on-write view is private, so writing back to it would never reach the file.
    const bool writeBack = store.copyOnWrite == 0;
    DetachParts(layer.Content().objects, *store.view, writeBack);
    // Deleted objects can still borrow from the view and must be detached too.
    DetachParts(layer.Content().deleted, *store.view, writeBack);
  }
  store.view.reset();
  store.mapped = 0;
}

void CloseMapping(TGeometryStore& store) {
  store.view.reset();
  store.file = TStoreFile();
}

// Points the parts of every object, in list order, at their records and vertices.
void PointPartsIntoView(TLayer& layer, const TStoreLayout& layout) {
  const std::shared_ptr<TMappedFile>& view = layer.Content().geometryStore.view;
  uint8_t* record = view->Bytes() + kHeaderSize;
  auto* vertex = reinterpret_cast<TPointD*>(view->Bytes() + layout.VertexOffset());
  for (auto& object : layer.Content().objects) {
    for (TPartM& part : object->parts) {
      const int32_t count = ReadPartImage(std::span<const uint8_t, kPartImageSize>(record, kPartImageSize), part);
      // The aliasing pointer shares the view's ownership but holds the record's address, which
      // DetachParts compares against the view.
      part.points = TVertexArray::Borrowed(vertex, static_cast<size_t>(count), std::shared_ptr<const void>(view, record));
      vertex += count;
      record += kPartImageSize;
    }
  }
}

}  // namespace

std::string GeometryStoreName(std::string_view layerFileName) {
  // For example, "maps\roads.lay" gives "maps\roads.mpp", while "a.b/roads" has its dot before the
  // folder end and gives "a.b/roads.mpp".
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

  // On failure the old mode comes back, but the file and view stay closed.
  const int32_t previousMode = store.copyOnWrite;
  store.copyOnWrite = copyOnWrite;
  store.file = OpenStore(store, copyOnWrite != 0);
  std::unique_ptr<TMappedFile> view = MapStore(store);
  if (!view || !CheckLayout(*view, PartCountOf(layer))) {
    CloseMapping(store);
    store.copyOnWrite = previousMode;
    ReportStoreFailure("Проблемы с памятью на диске");
    return;
  }
  store.view = std::move(view);
  // mapped is 0 here, since UnmapView cleared it, so FileMapping reaches MapGeometryView, which
  // reuses this view.
  FileMapping(layer, 1);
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
  if (MapGeometryView(layer)) {
    store.mapped = 1;
    layer.Bounds().extentEmpty = 0;
  }
}

int MapGeometryView(TLayer& layer) {
  TGeometryStore& store = layer.Content().geometryStore;
  // Maps the open file only when WriteCopy left no view.
  if (!store.view) store.view = MapStore(store);
  const std::optional<TStoreLayout> layout =
      store.view ? CheckLayout(*store.view, PartCountOf(layer)) : std::nullopt;
  if (!layout) {
    CloseMapping(store);
    ReportStoreFailure("Проблемы с памятью для проекции файла");
    return 0;
  }
  PointPartsIntoView(layer, *layout);
  return 1;
}

void RemapCopyOnWriteStore(TLayer& layer) {
  // Turning mapping off and on drops the view and points parts into a fresh mapping of the file.
  if (!layer.Content().geometryStore.mapped || !layer.Content().geometryStore.copyOnWrite) return;
  FileMapping(layer, 0);
  FileMapping(layer, 1);
}

void CloseGeometryStore(TLayer& layer) {
  // Parts are detached before the file goes, and the mode returns to read-write.
  UnmapView(layer);
  CloseMapping(layer.Content().geometryStore);
  layer.Content().geometryStore.copyOnWrite = 0;
}

}  // namespace polvex
