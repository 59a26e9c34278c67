#pragma once
// Files named the way Windows names them, found on a file system that tells
// letter cases apart: "\" separates folders as "/" does, and a folder or file
// name that no entry has exactly matches an entry that differs from it only in
// the case of ASCII letters.
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The existing regular file (or link to one) the UTF-8 path names; a relative
// path starts at the current folder. "." and ".." keep their meaning; where
// several entries of a folder match a name, the first in byte order of names
// is taken. None when no such file exists.
std::optional<std::filesystem::path> FindFileNoCase(std::string_view path);

}  // namespace platform
