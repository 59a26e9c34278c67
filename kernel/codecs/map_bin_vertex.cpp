// The byte order of stored vertices, and its inverse.
#include "kernel/codecs/byte_image.h"
#include "kernel/codecs/map_bin_layout.h"

namespace polvex::mapbin {

namespace {

// Each index must be below 16 and occur only once, so that the stored order can be undone.
constexpr bool IsPermutation(const std::array<uint8_t, kVertexSize>& order) {
  std::array<bool, kVertexSize> seen{};
  for (uint8_t i : order) {
    if (i >= kVertexSize || seen[i]) return false;
    seen[i] = true;
  }
  return true;
}
// Checked at compile time; a repeated index would leave some plain bytes unrestored in
// PlainVertex.
static_assert(IsPermutation(kVertexOrder));

}  // namespace

std::array<uint8_t, kVertexSize> StoredVertex(double x, double y) {
  std::array<uint8_t, kVertexSize> plain{};
  PutF64(plain, 0, x);
  PutF64(plain, 8, y);
  std::array<uint8_t, kVertexSize> stored{};
  for (size_t i = 0; i < kVertexSize; ++i) stored[i] = plain[kVertexOrder[i]];
  return stored;
}

void PlainVertex(const uint8_t* stored, double& x, double& y) {
  std::array<uint8_t, kVertexSize> plain{};
  // Puts each stored byte back where StoredVertex took it from; e.g. stored[0] returns to
  // plain[11].
  for (size_t i = 0; i < kVertexSize; ++i) plain[kVertexOrder[i]] = stored[i];
  x = GetF64(plain, 0);
  y = GetF64(plain, 8);
}

}  // namespace polvex::mapbin
