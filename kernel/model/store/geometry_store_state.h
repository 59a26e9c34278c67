#pragma once
// What a layer keeps of its mapped geometry store: the store's name, the open
// file, the mapped view, where its records' vertices start, and the two flags.
// Both resources release themselves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/model/store/cut_store_guard.h"
#include "platform/unique_fd.h"

namespace polvex {

// A whole file mapped into memory, unmapped with its holder. Private mappings
// keep every change in the process; shared ones write changes to the file.
// While mapped it is watched for a cut of its file (cut_store_guard.h).
class TMappedFile {
 public:
  // Null when the file cannot be mapped or its mapping cannot be watched.
  static std::unique_ptr<TMappedFile> Map(int fd, size_t size, bool privateCopy);
  ~TMappedFile();
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  // Maps all the file's pages into the process ahead of their use, without
  // copying a page of a private mapping (one call instead of a fault per few
  // pages); a kernel without the request maps them on use.
  void MapInAhead() const;
  uint8_t* Bytes() const { return bytes_; }
  size_t Size() const { return size_; }
  // Whether pages of the view were lost to a cut of the file (and now read as
  // zeros): what the view shows is no longer the file.
  bool Cut() const { return guard_->Cut(); }

 private:
  TMappedFile(uint8_t* bytes, size_t size, std::unique_ptr<TCutStoreGuard> guard)
      : bytes_(bytes), size_(size), guard_(std::move(guard)) {}
  uint8_t* bytes_;
  size_t size_;
  std::unique_ptr<TCutStoreGuard> guard_;  // given up before the view is unmapped
};

struct TGeometryStore {
  std::string fileName;  // Windows-1251, formed from the layer's file name
  platform::UniqueFd file;  // open while a mapping exists
  // The mapped view, its one owner. The parts whose vertices lie in it hold
  // windows onto it that the store takes back (clears) before it unmaps, and
  // an object taken out of the layer copies them first.
  std::unique_ptr<TMappedFile> view;
  // A read-write view's index of the first vertex of every part record, in
  // record order: it leads a window back to its record when the hole flag and
  // box are written back. Empty otherwise.
  std::vector<size_t> recordFirstVertices;
  // How many parts the objects had when the store was last mapped: where its
  // vertices were found to start, and where the next mapping looks first.
  size_t partCount = 0;
  int32_t copyOnWrite = 0;
  int32_t mapped = 0;
};

}  // namespace polvex
