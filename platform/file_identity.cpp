/*
 * Reduces stat results to FileIdentity values and compares them, so that a caller can tell whether
 * a name still holds the file it saw earlier. Regular files are opened with guards against links
 * and against blocking special files, and folder entries can be synced to disk.
 */
#include "platform/file_identity.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FileIdentity FromStatus(const struct stat& status) {
  FileIdentity identity;
  identity.present = true;
  identity.type = status.st_mode & S_IFMT;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  identity.size = status.st_size;
  identity.modified = status.st_mtim;
  identity.changed = status.st_ctim;
  identity.owner = status.st_uid;
  return identity;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

FileIdentity IdentityAt(const std::string& path) {
  struct stat status {};
  // A failed lstat gives an absent identity, and SameFile treats two absent identities as the
  // same.
  return ::lstat(path.c_str(), &status) == 0 ? FromStatus(status) : FileIdentity{};
}

FileIdentity IdentityOf(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 ? FromStatus(status) : FileIdentity{};
}

bool SameFile(const FileIdentity& a, const FileIdentity& b, bool withChangeTime) {
  if (a.present != b.present) return false;
  if (!a.present) return true;
  return a.type == b.type && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         SameTime(a.modified, b.modified) && (!withChangeTime || SameTime(a.changed, b.changed));
}

UniqueFd OpenRegularFile(const std::string& path, int flags) {
  // The type is checked on the opened descriptor, so it concerns the file actually opened. If
  // fstat fails, type stays 0 and the open is rejected as well. Mode 0600 matters only when the
  // flags include O_CREAT.
  UniqueFd file(::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (file.IsOpen() && IdentityOf(file.Get()).type != S_IFREG) {
    errno = EINVAL;
    return UniqueFd();
  }
  return file;
}

int SyncFolder(const std::string& folder) {
  // An empty folder name means the current folder.
  const UniqueFd directory(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.IsOpen()) return errno;
  return ::fsync(directory.Get()) == 0 ? 0 : errno;
}

}  // namespace platform
