#pragma once
// The memory of map objects and of the small arrays they own (parts, vertices,
// per range style records). A layer holds millions of these; most are a few
// dozen to a few hundred bytes and live as long as the layer. They are carved
// from large shared blocks without a header per allocation, each size from a
// run of its own, so the memory of an object is its bytes and nothing more.
// Blocks the size classes do not cover come from the C library's heap.
// Safe to use from several threads. Under AddressSanitizer every slot not
// handed out is poisoned.
#include <cstddef>

namespace polvex {

// At least `bytes` bytes aligned to 8. Throws
// std::bad_alloc when no memory is left. Zero bytes gives a unique pointer.
void* ObjectMemoryAllocate(std::size_t bytes);

// Gives back memory from ObjectMemoryAllocate; null is ignored.
void ObjectMemoryRelease(void* memory) noexcept;

// The bytes usable at `memory` (at least what was asked for).
std::size_t ObjectMemoryUsable(const void* memory) noexcept;

struct TObjectMemoryFigures {
  std::size_t handedOut = 0;  // bytes of the slots in use
  std::size_t resident = 0;   // bytes of the shared blocks' pages touched so far
  std::size_t reserved = 0;   // bytes of the shared blocks mapped
};

// The shared blocks' figures (memory from the C library's heap is not in them).
TObjectMemoryFigures ObjectMemoryFigures();

// Releasing many blocks at once, a layer's objects: while a batch lives,
// blocks that empty whole runs keep the runs' pages, which go back to the
// system when the last batch ends, in one call for each stretch of
// neighbouring runs instead of one call per run. Pages kept meanwhile serve
// new blocks. Batches may overlap, from any thread.
class TObjectMemoryBatch {
 public:
  TObjectMemoryBatch();
  ~TObjectMemoryBatch();
  TObjectMemoryBatch(const TObjectMemoryBatch&) = delete;
  TObjectMemoryBatch& operator=(const TObjectMemoryBatch&) = delete;
};

}  // namespace polvex
