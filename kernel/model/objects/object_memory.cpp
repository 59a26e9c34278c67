#include "kernel/model/objects/object_memory.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace polvex {

void* ObjectMemoryAllocate(std::size_t bytes) {
  void* memory = std::malloc(bytes ? bytes : 1);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void ObjectMemoryRelease(void* memory) noexcept { std::free(memory); }

std::size_t ObjectMemoryUsable(const void* memory) noexcept {
  return memory ? malloc_usable_size(const_cast<void*>(memory)) : 0;
}

TObjectMemoryFigures ObjectMemoryFigures() { return {}; }

}  // namespace polvex
