#pragma once
// Map files in a private folder, their bytes, and the messages a read or
// write reported.
#include "kernel/mapfile/map_bin_reader.h"
#include "kernel/mapfile/map_bin_writer.h"
#include "kernel_formats/sample_map.h"
#include "support/byte_fields.h"
#include "support/file_bytes.h"
#include "support/message_log.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace pv::test {

class MapFileTest : public ::testing::Test {
 public:
  static int32_t I32At(const std::string& bytes, size_t at) { return ValueAt<int32_t>(bytes.data(), at); }
  static uint32_t U32At(const std::string& bytes, size_t at) { return ValueAt<uint32_t>(bytes.data(), at); }
  static double F64At(const std::string& bytes, size_t at) { return ValueAt<double>(bytes.data(), at); }
  // The target of the link at `at`.
  static size_t Follow(const std::string& bytes, size_t at) { return at + static_cast<size_t>(I32At(bytes, at)); }
  // The start of layer block i.
  static size_t LayerBlock(const std::string& bytes, size_t i) { return Follow(bytes, 610 + 4 * i); }

 protected:
  std::string PathOf(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }

  // The sample map written to a file; its bytes.
  std::string WrittenSample(const std::string& name = "sample.pvm") {
    auto view = DevicelessView();
    FillSampleMap(*view);
    EXPECT_EQ(polvex::WriteToBinFile(*view, PathOf(name)), 1);
    return pv_test::ReadBytes(PathOf(name));
  }

  QTemporaryDir folder_;
};

}  // namespace pv::test
