#pragma once
// The map file's bytes in memory: the writer's image, sized beforehand with
// every write checked against that size, and the reader's view of a loaded
// file, which checks every position, link and count against the bytes it has.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace polvex {

// A write past the image's size: the size computation missed something.
struct MapBinOverflow : std::length_error {
  MapBinOverflow() : std::length_error("map image overflow") {}
};

// A position, link, count or value of the file that does not fit its bytes.
struct MapBinDamaged : std::runtime_error {
  MapBinDamaged() : std::runtime_error("damaged map file") {}
};

struct TMapBinBuffer {
  std::vector<uint8_t> bytes;  // zero-filled
  size_t cursor = 0;           // the end of what is filled
  size_t layerTable = 0;

  // Takes n bytes at the cursor and returns their position.
  size_t Take(size_t n);
  std::span<uint8_t> At(size_t position, size_t n);
  void PutU32(size_t position, uint32_t value);
  void PutI32(size_t position, int32_t value);
  void PutBytes(size_t position, std::span<const uint8_t> data);
  // The link at linkPosition to target.
  void PutLink(size_t linkPosition, size_t target);
  // A zero-terminated text cut to fieldSize - 1 characters.
  void PutText(size_t position, std::string_view text, size_t fieldSize);
  // Takes a table head and n links; returns the position of the first link.
  size_t TakeCountedLinks(uint32_t count, uint32_t recordSize);
};

class TMapBinReader {
 public:
  explicit TMapBinReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Size() const { return bytes_.size(); }
  // Throws MapBinDamaged unless n bytes lie at position.
  void Need(size_t position, size_t n) const;
  std::span<const uint8_t> Bytes(size_t position, size_t n) const;
  uint32_t U32(size_t position) const;
  int32_t I32(size_t position) const;
  double F64(size_t position) const;
  // The target of the link at linkPosition; it must lie inside the file.
  size_t Follow(size_t linkPosition) const;
  // A count of items of itemSize bytes from position on, which must all fit.
  uint32_t CountOf(size_t countPosition, size_t position, size_t itemSize) const;
  // The text of a fixed field up to its first zero.
  std::string Text(size_t position, size_t fieldSize) const;

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace polvex
