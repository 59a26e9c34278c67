#pragma once
// Listing of a folder in a stable order: names sorted without regard to case
// (ties in byte order), whatever order the file system returns them in.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

struct TFolderEntry {
  std::filesystem::path path;
  std::string name;       // the entry's own name, as the file system gives it
  bool isFolder = false;  // a real folder; a link to one is left out of the listing
};

// The folder's entries without "." and "..". Symbolic links to folders are
// left out, so a walk over listings never leaves the tree nor loops; other
// entries (files, links to files, broken links) are files. An unreadable or
// missing folder lists nothing.
std::vector<TFolderEntry> ListFolderSorted(const std::filesystem::path& folder);

// The first file of the listing whose name equals the given one without
// regard to case.
std::optional<std::filesystem::path> FindFileNoCase(const std::vector<TFolderEntry>& entries,
                                                    std::string_view name);
// The same for a folder.
std::optional<std::filesystem::path> FindFolderNoCase(const std::vector<TFolderEntry>& entries,
                                                      std::string_view name);

}  // namespace pv
