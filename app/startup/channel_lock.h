#pragma once
// The lock that lets one start at a time look for a first instance: an
// exclusive lock on a file of the private runtime folder, held through an
// open descriptor. The system lets it go when its process ends, so no lock
// outlives its owner, and taking it writes nothing to the disk.
#include <QString>

namespace pv {

class TChannelLock {
 public:
  explicit TChannelLock(QString path);
  ~TChannelLock();
  TChannelLock(const TChannelLock&) = delete;
  TChannelLock& operator=(const TChannelLock&) = delete;

  // Waits up to the time for the lock; false when it stayed taken or the
  // file cannot be opened.
  bool TryLock(int timeoutMs);
  void Unlock();

 private:
  QString path_;
  int fd_ = -1;
};

}  // namespace pv
