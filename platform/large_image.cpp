#include "platform/large_image.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <future>
#include <limits>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// The huge-page size of x86-64; memory aligned to it can be mapped by whole pages.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Mapping {
  void* base;
  std::size_t length;
};

void Unmap(void* info) {
  const Mapping* mapping = static_cast<Mapping*>(info);
  ::munmap(mapping->base, mapping->length);
  delete mapping;
}

// `length` bytes (a multiple of kHugePage) at an address aligned to a huge
// page, advised to be backed by huge pages; null when they cannot be mapped.
void* MapForHugePages(std::size_t length) {
  const std::size_t mapped = length + kHugePage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t tail = aligned + length, end = start + mapped;
  if (end > tail) ::munmap(reinterpret_cast<void*>(tail), end - tail);
  // Only a hint: where huge pages are not offered the memory is used as it is.
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

// Writes each page once (with the zero it holds): the system backs them now.
void TouchPages(void* memory, std::size_t length) {
  constexpr std::size_t kPage = 4096;
  auto* bytes = static_cast<volatile unsigned char*>(memory);
  for (std::size_t offset = 0; offset < length; offset += kPage) bytes[offset] = 0;
}

// The memory made ready by PrepareLargeImage, until a picture takes it.
struct PreparedMemory {
  std::mutex lock;
  std::size_t length = 0;
  std::future<void*> memory;  // null when it could not be mapped
};

PreparedMemory& Prepared() {
  static PreparedMemory prepared;
  return prepared;
}

// The prepared memory when it is `length` long; null otherwise.
void* TakePrepared(std::size_t length) {
  PreparedMemory& prepared = Prepared();
  const std::lock_guard guard(prepared.lock);
  if (!prepared.memory.valid() || prepared.length != length) return nullptr;
  prepared.length = 0;
  return prepared.memory.get();
}

struct Layout {
  std::size_t bytesPerLine = 0;
  std::size_t length = 0;  // of a mapping of its own; 0 when the picture gets none
};

// Null layout when the size or format is impossible.
std::optional<Layout> LayoutOf(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const QImage probe(1, 1, format);
  if (probe.isNull()) return std::nullopt;
  Layout layout;
  layout.bytesPerLine = ((static_cast<std::size_t>(width) * probe.depth() + 31) / 32) * 4;
  if (layout.bytesPerLine > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()) / static_cast<std::size_t>(height))
    return std::nullopt;
  const std::size_t bytes = layout.bytesPerLine * static_cast<std::size_t>(height);
  if (bytes >= kHugePage) layout.length = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  return layout;
}

}  // namespace

void PrepareLargeImage(int width, int height, QImage::Format format) {
  const std::optional<Layout> layout = LayoutOf(width, height, format);
  if (!layout || layout->length == 0) return;
  PreparedMemory& prepared = Prepared();
  const std::lock_guard guard(prepared.lock);
  if (prepared.memory.valid()) return;
  const std::size_t length = layout->length;
  prepared.length = length;
  prepared.memory = std::async(std::launch::async, [length] {
    void* memory = MapForHugePages(length);
    if (memory) TouchPages(memory, length);
    return memory;
  });
}

QImage MakeLargeImage(int width, int height, QImage::Format format) {
  const std::optional<Layout> layout = LayoutOf(width, height, format);
  if (!layout) return QImage();
  if (layout->length == 0) return QImage(width, height, format);
  const std::size_t bytesPerLine = layout->bytesPerLine;
  const std::size_t length = layout->length;
  void* memory = TakePrepared(length);
  if (!memory) memory = MapForHugePages(length);
  if (!memory) return QImage(width, height, format);
  auto* mapping = new Mapping{memory, length};
  QImage image(static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(bytesPerLine), format, &Unmap,
               mapping);
  if (image.isNull()) {
    Unmap(mapping);
    return QImage(width, height, format);
  }
  return image;
}

}  // namespace platform
