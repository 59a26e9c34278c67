#include "kernel/roads/owned_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace polvex {

namespace {

// From this size on a block is mapped: the allocator would hand out memory
// it kept from blocks freed before, which calloc must clear in full.
constexpr size_t kMappedFrom = size_t{256} << 10;
constexpr size_t kLargePagesFrom = size_t{4} << 20;

}  // namespace

void TFreeBlock::operator()(void* block) const {
  if (mappedBytes_ > 0)
    munmap(block, mappedBytes_);
  else
    std::free(block);
}

void* NewZeroedBytes(size_t bytes, TFreeBlock& release, TBlockUse use) {
  if (bytes >= kMappedFrom) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Large blocks are read all over (points and lists by a road's ends, records
    // by a search's arcs): on large pages far fewer of those reads miss the
    // address cache. Only a hint; the block works the same without. Not for a
    // block written here and there: each page touched would take a large one.
    if (bytes >= kLargePagesFrom && use != TBlockUse::kScattered) madvise(block, bytes, MADV_HUGEPAGE);
    // A block written all over at once is given its pages in one call rather
    // than one fault at a time; also only a hint.
    if (use == TBlockUse::kWhole) madvise(block, bytes, MADV_POPULATE_WRITE);
    release = TFreeBlock(bytes);
    return block;
  }
  void* block = std::calloc(bytes > 0 ? bytes : 1, 1);
  if (!block) throw std::bad_alloc();
  release = TFreeBlock();
  return block;
}

}  // namespace polvex
