#pragma once
// Which file field each layer field is read from: the selection's valid
// entries in order, or every file field in order.
#include <cstdint>
#include <vector>

namespace polvex {

inline std::vector<int32_t> FileFieldIndices(const std::vector<int32_t>* selection, int32_t fileFieldCount) {
  std::vector<int32_t> indices;
  if (selection) {
    for (const int32_t n : *selection)
      if (n >= 0 && n < fileFieldCount) indices.push_back(n);
  } else {
    for (int32_t n = 0; n < fileFieldCount; ++n) indices.push_back(n);
  }
  return indices;
}

}  // namespace polvex
