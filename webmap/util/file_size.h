#pragma once
// The size of one file, looked up by its exact path.
#include <QString>

#include <cstdint>

namespace pv {

// The size in bytes of the file at the path (symbolic links followed), or 0
// when there is no such file or it cannot be examined. The path is taken
// literally: '*' and '?' are ordinary characters.
std::int64_t FileSizeByName(const QString& path);

}  // namespace pv
