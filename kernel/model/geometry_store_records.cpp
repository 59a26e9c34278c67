/*
 * Reads fixed-size part records from a file descriptor with pread, buffering at most 1024 records
 * per chunk. Next hands out pointers into the chunk and calls Fill when the chunk is used up. Fill
 * reads the following run and advances the file offset and the remaining count. A returned
 * record's bytes are overwritten by the next refill.
 */
#include "kernel/model/geometry_store_records.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace polvex {

namespace {

constexpr size_t kChunkRecords = 1024;

// Reads exactly `bytes` at `offset`; false on an error or an early end of file.
bool ReadAt(int fd, uint8_t* into, size_t bytes, size_t offset) {
  while (bytes > 0) {
    const ssize_t got = ::pread(fd, into, bytes, static_cast<off_t>(offset));
    // An interrupted read is retried at the same offset; a zero return (end of file) or any other
    // error fails the whole read.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    offset += static_cast<size_t>(got);
    bytes -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

// The chunk holds min(count, 1024) records, so a short run allocates only what it needs. With a
// count of 0 the chunk is empty and the first Next returns null.
TPartRecordReader::TPartRecordReader(int fd, size_t first, size_t count)
    : fd_(fd), offset_(first), left_(count), chunk_(std::min(count, kChunkRecords) * kPartImageSize) {}

const uint8_t* TPartRecordReader::Next() {
  if (at_ == end_ && !Fill()) return nullptr;
  const uint8_t* record = chunk_.data() + at_;
  at_ += kPartImageSize;
  return record;
}

bool TPartRecordReader::Fill() {
  const size_t records = std::min(left_, kChunkRecords);
  if (records == 0 || !ReadAt(fd_, chunk_.data(), records * kPartImageSize, offset_)) return false;
  offset_ += records * kPartImageSize;
  left_ -= records;
  at_ = 0;
  end_ = records * kPartImageSize;
  return true;
}

}  // namespace polvex
