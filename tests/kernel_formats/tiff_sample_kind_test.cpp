// Telling TIFF files of samples the image readers do not take from the rest,
// by their first image directory: GDAL's files of several sample kinds, and
// directories made here in both byte orders, in BigTIFF, with values at an
// offset, and with counts and offsets that lie outside the bytes.
#include "kernel/codecs/tiff_sample_kind.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

namespace {

using polvex::TiffSamplesNotSupported;
using Bytes = std::vector<uint8_t>;

bool FileSamplesNotSupported(const std::string& name) {
  QFile file(QString::fromStdString(std::string(FIXTURES_DIR) + "/rasters/" + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  const QByteArray bytes = file.readAll();
  return TiffSamplesNotSupported(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

TEST(TiffSampleKind, GdalFilesOfWideOrFloatingSamplesAreNotSupported) {
  EXPECT_TRUE(FileSamplesNotSupported("grey_float.tif"));
  EXPECT_TRUE(FileSamplesNotSupported("grey_int32.tif"));
  EXPECT_FALSE(FileSamplesNotSupported("colour.tif"));
  EXPECT_FALSE(FileSamplesNotSupported("grey.gif"));
}

// One directory right after the header; each entry a SHORT tag whose values
// lie in the entry or, when they do not fit, after the directory.
struct TiffWriter {
  bool bigEndian = false, bigTiff = false;
  Bytes bytes;

  void Put(uint64_t value, unsigned size) {
    for (unsigned i = 0; i < size; ++i) {
      const unsigned shift = 8 * (bigEndian ? size - 1 - i : i);
      bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
  }
  Bytes Make(const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& tags) {
    const unsigned word = bigTiff ? 8 : 4, countBytes = bigTiff ? 8 : 2, entryBytes = bigTiff ? 20 : 12;
    bytes.clear();
    bytes.push_back(bigEndian ? 'M' : 'I');
    bytes.push_back(bigEndian ? 'M' : 'I');
    Put(bigTiff ? 43 : 42, 2);
    if (bigTiff) Put(8, 2), Put(0, 2);
    const uint64_t directory = bigTiff ? 16 : 8;
    Put(directory, word);
    Put(tags.size(), countBytes);
    uint64_t after = directory + countBytes + tags.size() * entryBytes + word;
    Bytes outside;
    for (const auto& [tag, values] : tags) {
      Put(tag, 2);
      Put(3, 2);  // SHORT
      Put(values.size(), word);
      if (values.size() * 2 <= word) {
        for (uint16_t v : values) Put(v, 2);
        for (size_t i = values.size() * 2; i < word; ++i) bytes.push_back(0);
      } else {
        Put(after + outside.size(), word);
        for (uint16_t v : values)
          for (unsigned i = 0; i < 2; ++i) outside.push_back(static_cast<uint8_t>(v >> 8 * (bigEndian ? 1 - i : i)));
      }
    }
    Put(0, word);  // no next directory
    bytes.insert(bytes.end(), outside.begin(), outside.end());
    return bytes;
  }
};

constexpr uint16_t kBits = 258, kFormat = 339, kWidth = 256;

TEST(TiffSampleKind, DirectoriesOfEitherByteOrderAndSizeAreRead) {
  const struct {
    const char* what;
    bool bigEndian, bigTiff;
    std::vector<std::pair<uint16_t, std::vector<uint16_t>>> tags;
    bool notSupported;
  } cases[] = {
      {"float samples", false, false, {{kWidth, {8}}, {kBits, {32}}, {kFormat, {3}}}, true},
      {"float samples, big endian", true, false, {{kBits, {32}}, {kFormat, {3}}}, true},
      {"float samples, BigTIFF", false, true, {{kBits, {32}}, {kFormat, {3}}}, true},
      {"half floats", true, true, {{kBits, {16}}, {kFormat, {3}}}, true},
      {"complex integers", false, false, {{kBits, {16}}, {kFormat, {5}}}, true},
      {"three 32-bit samples at an offset", true, false, {{kBits, {32, 32, 32}}}, true},
      {"four 64-bit samples at an offset, BigTIFF", false, true, {{kBits, {64, 64, 64, 64}}}, true},
      {"three bytes at an offset", false, false, {{kBits, {8, 8, 8}}, {kFormat, {1, 1, 1}}}, false},
      {"16-bit signed integers", true, false, {{kBits, {16}}, {kFormat, {2}}}, false},
      {"no sample tags", false, false, {{kWidth, {8}}}, false},
  };
  for (const auto& c : cases) {
    TiffWriter writer{c.bigEndian, c.bigTiff, {}};
    const Bytes tiff = writer.Make(c.tags);
    EXPECT_EQ(TiffSamplesNotSupported(tiff.data(), tiff.size()), c.notSupported) << c.what;
  }
}

TEST(TiffSampleKind, CountsAndOffsetsOutsideTheBytesAreNotFollowed) {
  TiffWriter writer;
  const Bytes whole = writer.Make({{kBits, {32, 32, 32}}});
  ASSERT_TRUE(TiffSamplesNotSupported(whole.data(), whole.size()));
  // Cut before the values at the offset, then inside the directory.
  for (size_t size : {whole.size() - 5, size_t{14}, size_t{9}, size_t{7}}) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(TiffSamplesNotSupported(cut.data(), cut.size())) << size;
  }
  Bytes manyEntries = whole;
  manyEntries[8] = 0xFF;  // 255 entries of 12 bytes in a file of a few dozen
  EXPECT_FALSE(TiffSamplesNotSupported(manyEntries.data(), manyEntries.size()));
  Bytes farDirectory = whole;
  farDirectory[7] = 0x7F;  // the directory past the end
  EXPECT_FALSE(TiffSamplesNotSupported(farDirectory.data(), farDirectory.size()));
  Bytes farValues = whole;
  farValues[8 + 2 + 8 + 3] = 0x7F;  // the values' offset past the end
  EXPECT_FALSE(TiffSamplesNotSupported(farValues.data(), farValues.size()));
  EXPECT_FALSE(TiffSamplesNotSupported(nullptr, 0));
}

}  // namespace
