#pragma once
// What tells one file from another that later takes its name: the file a
// name holds, never followed through a symbolic link, and the opening of
// files that a commit touches.
#include <ctime>
#include <string>
#include <sys/types.h>

#include "platform/unique_fd.h"

namespace platform {

struct FileIdentity {
  bool present = false;  // false: nothing has the name
  mode_t type = 0;       // S_IFMT bits
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};  // the inode's change time: any write, chmod or rename of it moves it
  uid_t owner = 0;     // not part of what SameFile compares
};

// The identity of what the name itself holds (lstat); not present when nothing does.
FileIdentity IdentityAt(const std::string& path);
// The identity of an open file.
FileIdentity IdentityOf(int fd);

// The same file with the same contents as far as its type, device, inode,
// size and modification time tell; `changed` too when `withChangeTime`.
bool SameFile(const FileIdentity& a, const FileIdentity& b, bool withChangeTime);

// Opens an existing regular file without following a symbolic link and
// without blocking on a FIFO or device; closed (with errno set) otherwise.
UniqueFd OpenRegularFile(const std::string& path, int flags);

// Flushes a folder's entries to disk; 0 or the errno.
int SyncFolder(const std::string& folder);

}  // namespace platform
