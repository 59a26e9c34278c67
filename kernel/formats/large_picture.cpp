#include "kernel/formats/large_picture.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace polvex {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Below this the page faults cost little next to the decoding.
constexpr size_t kLeastBytes = size_t{16} << 20;

struct Mapping {
  void* base;
  size_t length;
};

void Unmap(void* info) {
  const Mapping* mapping = static_cast<Mapping*>(info);
  ::munmap(mapping->base, mapping->length);
  delete mapping;
}

// `length` bytes (a multiple of kHugePage) at an address aligned to a huge
// page, advised to be backed by huge pages; null when they cannot be mapped.
void* MapForHugePages(size_t length) {
  const size_t mapped = length + kHugePage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const uintptr_t tail = aligned + length, end = start + mapped;
  if (end > tail) ::munmap(reinterpret_cast<void*>(tail), end - tail);
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // advice only
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

QImage NewLargePicture(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0) return {};
  const qsizetype bytesPerLine = qsizetype{width} * 4;
  const size_t bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(height);
  if (bytes < kLeastBytes) return QImage(width, height, format);
  const size_t length = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void* memory = MapForHugePages(length);
  if (!memory) return QImage(width, height, format);
  auto* mapping = new Mapping{memory, length};
  QImage picture(static_cast<uchar*>(memory), width, height, bytesPerLine, format, Unmap, mapping);
  if (picture.isNull()) {
    Unmap(mapping);
    return QImage(width, height, format);
  }
  return picture;
}

}  // namespace polvex
