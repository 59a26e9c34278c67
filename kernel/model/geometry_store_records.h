#pragma once
// The part records of a geometry store read one after another with pread, a
// chunk at a time. Each record is read into the layer's own part once when the
// store is mapped, so the mapped pages that hold the records need not be
// touched: only the vertices are read through the mapping.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/formats/record_images.h"

namespace polvex {

class TPartRecordReader {
 public:
  // count records from the store's offset `first` on.
  TPartRecordReader(int fd, size_t first, size_t count);
  // The next record's kPartImageSize bytes; null once the count is used up or
  // when the file ends early or cannot be read.
  const uint8_t* Next();

 private:
  bool Fill();

  int fd_;
  size_t offset_;
  size_t left_;
  std::vector<uint8_t> chunk_;
  size_t at_ = 0;
  size_t end_ = 0;
};

}  // namespace polvex
