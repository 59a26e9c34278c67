/*
 * Gets a file's size through stat on the path's 8-bit encoding; directories and failures give 0.
 */
#include "webmap/util/file_size.h"

#include <QFile>

#include <sys/stat.h>

namespace pv {

std::int64_t FileSizeByName(const QString& path) {
  if (path.isEmpty()) return 0;
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) return 0;
  if (S_ISDIR(info.st_mode)) return 0;
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace pv
