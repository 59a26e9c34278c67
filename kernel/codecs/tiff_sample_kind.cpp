#include "kernel/codecs/tiff_sample_kind.h"

#include <optional>

namespace polvex {

namespace {

constexpr uint16_t kBitsPerSampleTag = 258;
constexpr uint16_t kSampleFormatTag = 339;
constexpr uint16_t kShortType = 3;
// SampleFormat values: IEEE floating point, complex integer, complex floating point.
constexpr uint16_t kFloatSamples = 3, kComplexIntegerSamples = 5, kComplexFloatSamples = 6;
constexpr uint16_t kWidestDecodedSample = 16;

// Reads numbers of the file's byte order, every read checked against the size.
class TiffBytes {
 public:
  TiffBytes(const uint8_t* data, size_t size, bool bigEndian) : data_(data), size_(size), bigEndian_(bigEndian) {}

  std::optional<uint64_t> Unsigned(uint64_t offset, unsigned bytes) const {
    if (offset > size_ || bytes > size_ - offset) return std::nullopt;
    uint64_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) {
      const uint64_t byte = data_[offset + (bigEndian_ ? i : bytes - 1 - i)];
      value = value << 8 | byte;
    }
    return value;
  }
  size_t Size() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  bool bigEndian_;
};

// The layout of a directory: classic TIFF or BigTIFF.
struct DirectoryLayout {
  unsigned countBytes;   // the number of entries
  unsigned entryBytes;   // one entry: tag, type, count, value or offset
  unsigned offsetBytes;  // a count or an offset inside an entry
};

constexpr DirectoryLayout kClassic{2, 12, 4};
constexpr DirectoryLayout kBig{8, 20, 8};

// The first value of a SHORT tag of the directory at `directory`, when present.
std::optional<uint16_t> FirstShortValue(const TiffBytes& bytes, uint64_t directory, const DirectoryLayout& layout,
                                        uint16_t tag) {
  const auto entries = bytes.Unsigned(directory, layout.countBytes);
  if (!entries || *entries > (bytes.Size() - directory - layout.countBytes) / layout.entryBytes) return std::nullopt;
  for (uint64_t i = 0; i < *entries; ++i) {
    const uint64_t entry = directory + layout.countBytes + i * layout.entryBytes;
    if (bytes.Unsigned(entry, 2) != tag) continue;
    if (bytes.Unsigned(entry + 2, 2) != kShortType) return std::nullopt;
    const auto count = bytes.Unsigned(entry + 4, layout.offsetBytes);
    if (!count || *count == 0) return std::nullopt;
    const uint64_t field = entry + 4 + layout.offsetBytes;
    // Values that fit into the entry's last field lie there, others at the offset it holds.
    if (*count <= layout.offsetBytes / 2) return bytes.Unsigned(field, 2);
    const auto offset = bytes.Unsigned(field, layout.offsetBytes);
    return offset ? bytes.Unsigned(*offset, 2) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool TiffSamplesNotSupported(const uint8_t* data, size_t size) {
  if (!data || size < 8) return false;
  const bool little = data[0] == 'I' && data[1] == 'I', big = data[0] == 'M' && data[1] == 'M';
  if (!little && !big) return false;
  const TiffBytes bytes(data, size, big);
  const auto version = bytes.Unsigned(2, 2);
  std::optional<uint64_t> directory;
  const DirectoryLayout* layout = nullptr;
  if (version == 42) {
    directory = bytes.Unsigned(4, 4);
    layout = &kClassic;
  } else if (version == 43 && bytes.Unsigned(4, 2) == 8 && bytes.Unsigned(6, 2) == 0) {
    directory = bytes.Unsigned(8, 8);
    layout = &kBig;
  }
  if (!layout || !directory || *directory >= size) return false;
  const auto format = FirstShortValue(bytes, *directory, *layout, kSampleFormatTag);
  if (format == kFloatSamples || format == kComplexIntegerSamples || format == kComplexFloatSamples) return true;
  const auto bits = FirstShortValue(bytes, *directory, *layout, kBitsPerSampleTag);
  return bits && *bits > kWidestDecodedSample;
}

}  // namespace polvex
