/*
 * Writes and reads unsigned and signed 32-bit integers and 64-bit doubles at a byte offset in a
 * record image, least significant byte first on any host. Offsets are not checked, so the caller
 * must keep offset plus 4 or 8 within the span.
 */
#pragma once
// Little-endian field access on a fixed byte image of a record.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace polvex {

inline void PutU32(std::span<uint8_t> image, size_t offset, uint32_t v) {
  // For example, 0x12345678 at offset 0 becomes the bytes 78 56 34 12.
  for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutI32(std::span<uint8_t> image, size_t offset, int32_t v) { PutU32(image, offset, static_cast<uint32_t>(v)); }
inline void PutF64(std::span<uint8_t> image, size_t offset, double v) {
  // bit_cast keeps the double's exact bit pattern, which is then written low byte first like an
  // integer.
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) image[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}
inline uint32_t GetU32(std::span<const uint8_t> image, size_t offset) {
  uint32_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, image.data() + offset, sizeof v);  // one load on a little-endian host
  } else {
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(image[offset + i]) << (8 * i);
  }
  return v;
}
inline int32_t GetI32(std::span<const uint8_t> image, size_t offset) { return static_cast<int32_t>(GetU32(image, offset)); }
inline double GetF64(std::span<const uint8_t> image, size_t offset) {
  uint64_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, image.data() + offset, sizeof bits);
  } else {
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(image[offset + i]) << (8 * i);
  }
  return std::bit_cast<double>(bits);
}

}  // namespace polvex
