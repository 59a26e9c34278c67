/*
 * Opens an unnamed temporary file in the system temp folder, gives it a length with allocated
 * blocks, and maps it shared and read-write. Reserve must come before Map, because Map maps the
 * size_ bytes that Reserve last set and gives null for zero. Map drops any earlier view first, and
 * the destructor unmaps and closes the descriptor.
 */
#include "kernel/roads/road_scratch_file.h"

#include <QDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace polvex {

TRoadScratchFile* TRoadScratchFile::Open() {
  const std::string folder = QDir::tempPath().toLocal8Bit().toStdString();
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {  // a file system without unnamed files: a unique name, removed at once
    std::string name = folder + "/roadgraph-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
  }
  return fd < 0 ? nullptr : new TRoadScratchFile(fd);
}

TRoadScratchFile::~TRoadScratchFile() {
  Unmap();
  close(fd_);
}

bool TRoadScratchFile::Reserve(size_t bytes) {
  const auto length = static_cast<off_t>(bytes);
  // A size beyond off_t's range turns negative and fails here; size_ changes only when ftruncate
  // and posix_fallocate both succeed.
  if (length < 0 || ftruncate(fd_, length) != 0) return false;
  if (length > 0 && posix_fallocate(fd_, 0, length) != 0) return false;
  size_ = bytes;
  return true;
}

unsigned char* TRoadScratchFile::Map() {
  Unmap();
  if (size_ == 0) return nullptr;
  void* view = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) return nullptr;
  view_ = static_cast<unsigned char*>(view);
  // The mapped length is kept apart from size_, so Unmap frees the right length even after a later
  // Reserve.
  viewSize_ = size_;
  return view_;
}

void TRoadScratchFile::Unmap() {
  if (view_) munmap(view_, viewSize_);
  view_ = nullptr;
  viewSize_ = 0;
}

}  // namespace polvex
