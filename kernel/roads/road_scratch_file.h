#pragma once
// The road graph's scratch file: a private temporary file (mode 0600, unlinked
// as soon as it is made, so it goes with the graph) that holds the graph's
// blocks, and its one read-write shared mapping. Space is reserved before the
// file is mapped, so a full disk fails a call instead of killing the process.
#include <cstddef>

namespace polvex {

class TRoadScratchFile {
 public:
  // Null pointer when the file cannot be made.
  static TRoadScratchFile* Open();
  ~TRoadScratchFile();
  TRoadScratchFile(const TRoadScratchFile&) = delete;
  TRoadScratchFile& operator=(const TRoadScratchFile&) = delete;

  // Sets the file's length to `bytes` with every block of it allocated; false on failure.
  bool Reserve(size_t bytes);
  // Maps the whole file; null on failure.
  unsigned char* Map();
  void Unmap();
  unsigned char* View() const { return view_; }
  size_t Size() const { return size_; }

 private:
  explicit TRoadScratchFile(int fd) : fd_(fd) {}

  int fd_;
  size_t size_ = 0;
  unsigned char* view_ = nullptr;
  size_t viewSize_ = 0;
};

}  // namespace polvex
