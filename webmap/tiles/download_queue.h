#pragma once
// The request queue that the download threads share, under its own lock.
// When the queue lock and the tile-list lock are both needed, this one is
// taken first.
//
// Stale requests rotate: a stale request is worked on when it reaches the
// head (its tile is shown from the cache) and goes once more to the end, to be
// fetched again after every other request. The first request sent round is
// the rotation mark; when the mark comes back to the head a round is over.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "webmap/tiles/queue_element.h"

namespace pv {

class TDownloadQueue {
 public:
  // For the holder of the lock: the elements, head first.
  std::mutex& Lock() { return lock_; }
  std::deque<TQueueElement>& ItemsLocked() { return items_; }
  // Empties the queue and forgets the rotation mark.
  void ClearLocked();
  void ResetRotationLocked();

  struct TTaken {
    bool taken = false;
    bool roundEnded = false;  // a rotation round came to its end
    std::size_t left = 0;     // requests left after the take
  };
  // Copies the head into `out` and removes it, or sends it round when it is stale.
  TTaken Take(TQueueElement& out);
  // Appends a copy as a new request.
  void Append(TQueueElement element);
  void Clear();
  void ResetRotation();
  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }

 private:
  std::uint64_t NumberOf(TQueueElement& element);

  mutable std::mutex lock_;
  std::deque<TQueueElement> items_;
  std::uint64_t mark_ = 0;  // serial of the rotation mark; 0 when none
  std::uint64_t nextSerial_ = 0;
};

}  // namespace pv
