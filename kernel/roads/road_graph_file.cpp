// Moving the road graph's blocks into its scratch file and back.
#include "kernel/roads/owned_block.h"
#include "kernel/roads/road_graph.h"
#include "kernel/roads/road_scratch_file.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

void ShowFileError(const char* utf8Text) {
  platform::ShowMessageBox(QStringLiteral("Commivoyager Error"), QString::fromUtf8(utf8Text));
}

}  // namespace

// This sum must equal the bytes AttachArrays lays out, since the file is reserved at exactly this
// size before it is mapped.
size_t TCommiVoyager::BlocksSize() const {
  return static_cast<size_t>(roadCapacity_) * sizeof(TCVRoad) +
         static_cast<size_t>(pointCapacity_) * sizeof(TCVPoint) + adjacency_.ByteSize() +
         grid_.ByteSize() + queue_.ByteSize();
}

size_t TCommiVoyager::AttachArrays(unsigned char* base) {
  size_t offset = 0;
  // With a base, at() gives the address at the running offset, typed like the block; with null it
  // gives null, so each block goes back into memory of its own.
  auto at = [&](auto* typed) { return base ? reinterpret_cast<decltype(typed)>(base + offset) : nullptr; };
  offset += MoveBlock(ownedRoads_, roads_, static_cast<size_t>(roadCapacity_), at(roads_));
  offset += MoveBlock(ownedPoints_, points_, static_cast<size_t>(pointCapacity_), at(points_));
  offset += adjacency_.Serialize(at(static_cast<int32_t*>(nullptr)));
  offset += grid_.Serialize(at(static_cast<int32_t*>(nullptr)));
  offset += queue_.Serialize(at(static_cast<int32_t*>(nullptr)));
  return offset;
}

size_t TCommiVoyager::MoveArraysToFile(unsigned char* base) {
  // The last search's labels are written into the point records before those records move into the
  // file.
  ReleaseWorkingMemory();
  const size_t bytes = AttachArrays(base);
  inProcess_ = false;
  return bytes;
}

int TCommiVoyager::SetOwner(int inProcess) {
  if ((inProcess != 0) == inProcess_) return 0;
  if (inProcess) {
    // The blocks are copied out of the mapped view, so a view is needed first; FileMapping(0) then
    // unmaps it.
    if (!mapped_ && !FileMapping(1)) return 0;
    AttachArrays(nullptr);
    inProcess_ = true;
    FileMapping(0);
    return 1;
  }
  if (!file_) {
    file_.reset(TRoadScratchFile::Open());
    if (!file_) {
      ShowFileError("Проблемы с mpp файлом");
      return 0;
    }
  }
  // If the space cannot be reserved, the file is dropped, so the next attempt opens a new one.
  if (!file_->Reserve(BlocksSize())) {
    ShowFileError("Проблемы с памятью на диске");
    file_.reset();
    return 0;
  }
  return FileMapping(1);
}

int TCommiVoyager::FileMapping(int map) {
  // Without a file, or when the view is already in the asked state, the call returns 0.
  if (!file_ || (map != 0) == mapped_) return 0;
  if (!map) {
    ReleaseWorkingMemory();
    file_->Unmap();
    mapped_ = false;
    return 1;
  }
  // Blocks still in process memory may have grown since the space was reserved.
  if (inProcess_ && file_->Size() != BlocksSize() && !file_->Reserve(BlocksSize())) {
    ShowFileError("Проблемы с памятью на диске");
    return 0;
  }
  unsigned char* view = file_->Map();
  if (!view) {
    ShowFileError("Проблемы с памятью для проекции файла");
    return 0;
  }
  // The first mapping copies the blocks out of process memory. Later mappings point the blocks
  // again at the file's content, at the same offsets.
  if (inProcess_)
    MoveArraysToFile(view);
  else
    AttachArrays(view);
  mapped_ = true;
  return 1;
}

}  // namespace polvex
