#include "kernel/model/store/geometry_store_state.h"

#include <sys/mman.h>
#include <unistd.h>

namespace polvex {

std::unique_ptr<TMappedFile> TMappedFile::Map(int fd, size_t size, bool privateCopy) {
  if (fd < 0 || size == 0) return nullptr;
  void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, privateCopy ? MAP_PRIVATE : MAP_SHARED, fd, 0);
  if (bytes == MAP_FAILED) return nullptr;
  // A store read in from disk then lands in the page cache in 2 MB pieces that
  // are mapped whole, instead of one page-table entry per 4 KB page, which is
  // what a large store costs most when it is mapped again and again.
  ::madvise(bytes, size, MADV_HUGEPAGE);
  auto guard = std::make_unique<TCutStoreGuard>(bytes, size);
  if (!guard->Watching()) {
    ::munmap(bytes, size);
    return nullptr;
  }
  return std::unique_ptr<TMappedFile>(new TMappedFile(static_cast<uint8_t*>(bytes), size, std::move(guard)));
}

void TMappedFile::MapInAhead() const { ::madvise(bytes_, size_, MADV_POPULATE_READ); }

TMappedFile::~TMappedFile() {
  // Not watched any more before its addresses can be handed to another mapping.
  guard_.reset();
  ::munmap(bytes_, size_);
}

}  // namespace polvex
