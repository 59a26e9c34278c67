/*
 * Implements the bounds-checked writer and reader of the map file image. The writer takes space by
 * moving a cursor through a buffer sized beforehand and lets only bytes behind the cursor be
 * written, throwing MapBinOverflow on any miss. The reader throws MapBinDamaged for any position,
 * link or count that reaches past the loaded bytes. Links are stored relative to their own
 * position, so PutLink and Follow undo each other.
 */
#include "kernel/codecs/map_bin_image.h"

#include <algorithm>
#include <cstring>

#include "kernel/codecs/byte_image.h"

namespace polvex {

size_t TMapBinBuffer::Take(size_t n) {
  // Compared by subtraction so that a huge n cannot wrap round; e.g. with 100 bytes and the cursor
  // at 96, Take(8) throws.
  if (n > bytes.size() - cursor) throw MapBinOverflow();
  const size_t position = cursor;
  cursor += n;
  return position;
}

std::span<uint8_t> TMapBinBuffer::At(size_t position, size_t n) {
  // Only what was taken may be written.
  if (position > cursor || n > cursor - position) throw MapBinOverflow();
  return std::span<uint8_t>(bytes).subspan(position, n);
}

void TMapBinBuffer::PutU32(size_t position, uint32_t value) { polvex::PutU32(At(position, 4), 0, value); }

void TMapBinBuffer::PutI32(size_t position, int32_t value) { polvex::PutI32(At(position, 4), 0, value); }

void TMapBinBuffer::PutBytes(size_t position, std::span<const uint8_t> data) {
  const std::span<uint8_t> target = At(position, data.size());
  if (!data.empty()) std::memcpy(target.data(), data.data(), data.size());
}

void TMapBinBuffer::PutLink(size_t linkPosition, size_t target) {
  // Only forward links are made: the target must lie at or after the link, and the distance must
  // fit an int32.
  if (target < linkPosition || target - linkPosition > INT32_MAX) throw MapBinOverflow();
  PutI32(linkPosition, static_cast<int32_t>(target - linkPosition));
}

void TMapBinBuffer::PutText(size_t position, std::string_view text, size_t fieldSize) {
  // Keeps room for the terminating zero; e.g. a 300-character name in a 256-byte field keeps 255
  // characters and a zero.
  const size_t n = std::min(text.size(), fieldSize - 1);
  const std::span<uint8_t> field = At(position, fieldSize);
  std::memcpy(field.data(), text.data(), n);
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), uint8_t{0});
}

size_t TMapBinBuffer::TakeCountedLinks(uint32_t count, uint32_t recordSize) {
  const size_t head = Take(8);
  PutU32(head, count);
  PutU32(head + 4, recordSize);
  // The head's count and record size are written now, the 4-byte links later through PutLink.
  return Take(size_t{4} * count);
}

void TMapBinReader::Need(size_t position, size_t n) const {
  if (position > bytes_.size() || n > bytes_.size() - position) throw MapBinDamaged();
}

std::span<const uint8_t> TMapBinReader::Bytes(size_t position, size_t n) const {
  Need(position, n);
  return bytes_.subspan(position, n);
}

uint32_t TMapBinReader::U32(size_t position) const { return GetU32(Bytes(position, 4), 0); }

int32_t TMapBinReader::I32(size_t position) const { return GetI32(Bytes(position, 4), 0); }

double TMapBinReader::F64(size_t position) const { return GetF64(Bytes(position, 8), 0); }

size_t TMapBinReader::Follow(size_t linkPosition) const {
  // Computed in 64 bits so that a negative offset, or a link near the end, cannot wrap.
  const int64_t target = static_cast<int64_t>(linkPosition) + I32(linkPosition);
  if (target < 0 || static_cast<uint64_t>(target) >= bytes_.size()) throw MapBinDamaged();
  return static_cast<size_t>(target);
}

uint32_t TMapBinReader::CountOf(size_t countPosition, size_t position, size_t itemSize) const {
  const uint32_t count = U32(countPosition);
  // Makes sure position itself lies inside the file before the subtraction below.
  Need(position, 0);
  // Division avoids overflowing count × itemSize; e.g. 100 bytes left with 16-byte items allow at
  // most 6.
  if (itemSize > 0 && count > (bytes_.size() - position) / itemSize) throw MapBinDamaged();
  return count;
}

std::string TMapBinReader::Text(size_t position, size_t fieldSize) const {
  const std::span<const uint8_t> field = Bytes(position, fieldSize);
  const auto end = std::find(field.begin(), field.end(), uint8_t{0});
  return std::string(field.begin(), end);
}

}  // namespace polvex
