#include "platform/large_image.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <limits>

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

}  // namespace

QImage MakeLargeImage(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0) return QImage();
  const QImage probe(1, 1, format);
  if (probe.isNull()) return QImage();
  const std::size_t bytesPerLine = ((static_cast<std::size_t>(width) * probe.depth() + 31) / 32) * 4;
  if (bytesPerLine > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()) / static_cast<std::size_t>(height))
    return QImage();
  const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(height);
  if (bytes < kHugePage) return QImage(width, height, format);
  const std::size_t length = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void* memory = MapForHugePages(length);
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
