/*
 * Creates folders parent first with mode 0700 through mkdir, then creates files with mode 0600
 * through open once their folder exists, so neither is ever made with looser rights.
 */
#include "webmap/util/user_files.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pv {

bool CreateUserFolder(const QString& folder) {
  const QString clean = QDir::cleanPath(folder);
  if (clean.isEmpty()) return false;
  if (QFileInfo(clean).isDir()) return true;
  // For "/home/u/a" the parent is "/home/u"; the recursion stops at an empty parent or at one
  // equal to the path itself.
  const QString parent = clean.section('/', 0, -2);
  if (!parent.isEmpty() && parent != clean && !CreateUserFolder(parent)) return false;
  const QByteArray name = QFile::encodeName(clean);
  // EEXIST counts as success only when a folder stands there, such as one made meanwhile, and not
  // a file.
  return ::mkdir(name.constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(clean).isDir());
}

bool CreateUserFile(const QString& path) {
  const QFileInfo info(path);
  if (!CreateUserFolder(info.absolutePath())) return false;
  const QByteArray name = QFile::encodeName(info.absoluteFilePath());
  // O_NOFOLLOW refuses a symbolic link as the last component; there is no O_TRUNC, so an existing
  // file keeps its contents.
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return QFileInfo(path).isFile();
  ::close(fd);
  return true;
}

}  // namespace pv
