/*
 * Computes style keys by XORing each attribute with the mask and summing the results with 32-bit
 * wraparound; a symbol's name adds a part built from overlapping little-endian words of its bytes.
 */
#include "kernel/model/styles/style_keys.h"

namespace polvex {

namespace {

constexpr uint32_t M = kStyleKeyMask;

// Positions past the end read as 0, standing for the terminating zero; the unsigned char cast
// keeps bytes above 0x7F from sign-extending.
uint32_t Byte(std::string_view s, size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; }

// Little-endian word of the name's bytes i .. i+3, the terminating zero included.
uint32_t Word(std::string_view s, size_t i) {
  return Byte(s, i) | (Byte(s, i + 1) << 8) | (Byte(s, i + 2) << 16) | (Byte(s, i + 3) << 24);
}

uint32_t NameKeyPart(std::string_view name) {
  const size_t len = name.size();
  if (len == 0) return 0;
  if (len == 1) return Byte(name, 0) ^ M;
  if (len == 2) {
    const uint32_t v = Byte(name, 0) + 256u * Byte(name, 1);
    return (v ^ M) + ((v >> 8) ^ M);
  }
  // Example: a 3-byte name makes no loop pass, and its last word is bytes 0 to 2 with the zero on
  // top. A 5-byte name adds the words at 0 and 1, then the one at 2.
  uint32_t sum = 0;
  for (size_t i = 0; i + 4 <= len; ++i) sum += Word(name, i) ^ M;
  const uint32_t last = Word(name, len - 3);
  return sum + (last ^ M) + ((last >> 8) ^ M) + ((last >> 16) ^ M);
}

}  // namespace

uint32_t PenKey(uint32_t color, uint32_t pattern, uint32_t width) {
  uint32_t w = width;
  if (w & 1u) w += 0xF0C0A0F0u;
  if (w & 2u) w += 0x0F0C0A0Fu;
  return (color ^ M) + (pattern ^ M) + (w ^ M);
}

uint32_t BrushKey(uint32_t fore, uint32_t back, uint32_t style, uint32_t transparent) {
  const uint32_t d = transparent == 1 ? 0xAA000000u : transparent;
  return (fore ^ M) + (back ^ M) + ((style << 24) ^ M) + (d ^ M);
}

uint32_t SymbolKey(std::string_view name, uint32_t color, uint32_t style, uint32_t size, uint32_t number) {
  return NameKeyPart(name) + (color ^ M) + (style ^ M) + ((size << 8) ^ M) + (number ^ M);
}

uint32_t StyleBmpKey(int32_t id, int32_t secondId, int32_t combined) {
  // An id of -1 converts to 0xFFFFFFFF, and the shifted second id loses its top byte.
  uint32_t key = (static_cast<uint32_t>(id) ^ M) + ((static_cast<uint32_t>(secondId) << 8) ^ M);
  if (combined) key += 0x46A86421u;
  return key;
}

}  // namespace polvex
