#pragma once
// Walks over every part of a layer's objects in list order, asking early for
// the memory the walk is about to reach: a layer holds its objects apart on
// the heap, and a walk that waited for each in turn would spend its time
// waiting.
#include <algorithm>
#include <cstddef>

#include "kernel/model/layer_content_state.h"

namespace polvex {

// Asks early for every cache line of the `bytes` bytes at `at`, to be written.
inline void PrefetchLines(const void* at, size_t bytes) {
  constexpr size_t kLine = 64;
  const auto* first = static_cast<const char*>(at);
  for (size_t offset = 0; offset < bytes; offset += kLine) __builtin_prefetch(first + offset, 1);
  __builtin_prefetch(first + bytes - 1, 1);
}

// Hands every part of the list's objects to `visit` in order, until it answers
// false; false then. The object a few places ahead is asked for early, all its
// lines (its first part lies inside it), without reading it; so is the part
// array of an object with more parts, once that object is near.
template <class Visit>
bool ForEachPart(TObjectList& list, Visit&& visit) {
  constexpr size_t kObjectsAhead = 16, kPartsAhead = 8, kMostPartsAhead = 4;
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kObjectsAhead < count) PrefetchLines(list[i + kObjectsAhead].get(), sizeof(TFeatureM));
    if (i + kPartsAhead < count) {
      const auto& parts = list[i + kPartsAhead]->parts;
      if (parts.capacity() > 1) PrefetchLines(parts.data(), std::min(parts.size(), kMostPartsAhead) * sizeof(TPartM));
    }
    for (auto& part : list[i]->parts)
      if (!visit(part)) return false;
  }
  return true;
}

}  // namespace polvex
