/*
 * Checks after writing that a shapefile's three files are whole. The .shp and .shx must each be as
 * long as their headers declare, and the .shx must hold one 8-byte entry per shape after its
 * 100-byte header. The .dbf must declare the expected record count and be at least as long as its
 * header plus those records. Sizes come from stat, and headers are read afresh through ifstream.
 */
#include "kernel/codecs/shp_written_lengths.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace polvex {

namespace {

constexpr size_t kShapeHeaderSize = 100;
constexpr size_t kIndexEntrySize = 8;
constexpr size_t kDbfHeaderStart = 12;

std::optional<uint64_t> FileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

template <size_t N>
std::optional<std::array<uint8_t, N>> FileStart(const std::string& path) {
  std::array<uint8_t, N> bytes{};
  std::ifstream in(path, std::ios::binary);
  // A file shorter than N bytes fails the read and yields no header.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), N)) return std::nullopt;
  return bytes;
}

uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

uint32_t LittleEndian(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// The shape and index files declare their length in 16-bit words at byte 24.
bool LengthAsDeclared(const std::string& path, std::optional<uint64_t> expected) {
  const std::optional<uint64_t> size = FileSize(path);
  const auto header = FileStart<kShapeHeaderSize>(path);
  if (!size || !header) return false;
  // Example: 178 declared words mean 356 bytes, which must equal the file's size.
  const uint64_t declared = uint64_t{BigEndian32(header->data() + 24)} * 2;
  // For the .shx, expected is 100 + 8 per shape, so 3 shapes must give 124 bytes.
  return declared == *size && (!expected || *expected == *size);
}

bool DbfComplete(const std::string& path, int records) {
  const std::optional<uint64_t> size = FileSize(path);
  const auto header = FileStart<kDbfHeaderStart>(path);
  if (!size || !header) return false;
  const uint32_t declaredRecords = LittleEndian(header->data() + 4, 4);
  const uint64_t headerLength = LittleEndian(header->data() + 8, 2);
  const uint64_t recordLength = LittleEndian(header->data() + 10, 2);
  // recordLength is 64-bit, so the product cannot overflow. A .dbf longer than its records, such
  // as one with a trailing end byte, still passes.
  return declaredRecords == static_cast<uint32_t>(records) && *size >= headerLength + declaredRecords * recordLength;
}

}  // namespace

bool WrittenShapefileComplete(const std::string& base, int shapes, int records) {
  // Negative counts fail at once, before any file is examined.
  if (shapes < 0 || records < 0) return false;
  const uint64_t indexSize = kShapeHeaderSize + kIndexEntrySize * static_cast<uint64_t>(shapes);
  return LengthAsDeclared(base + ".shp", std::nullopt) && LengthAsDeclared(base + ".shx", indexSize) &&
         DbfComplete(base + ".dbf", records);
}

}  // namespace polvex
