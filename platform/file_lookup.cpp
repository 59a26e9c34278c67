/*
 * Resolves a path one name at a time. It splits on both separators and tries each name exactly.
 * Only when that fails does it scan the folder built so far for an entry equal without regard to
 * case and of the right kind: a folder for inner names, a regular file for the last.
 */
#include "platform/file_lookup.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

bool IsFileAt(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool IsFolderAt(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Empty names from repeated or trailing separators are dropped; for example, "a\\/b/" gives {"a",
// "b"}.
std::vector<std::string> PathNames(std::string_view path) {
  std::vector<std::string> names;
  std::string name;
  for (const char c : path) {
    if (c == '/' || c == '\\') {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
    } else {
      name.push_back(c);
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

// The entry of the folder named like `name` without regard to case, of the kind
// asked for: a folder, or a regular file.
std::optional<std::string> EntryNoCase(const fs::path& folder, std::string_view name, bool wantFolder) {
  std::optional<std::string> best;
  std::error_code error;
  // An iteration error ends the scan, and the best match so far is returned.
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
       it.increment(error)) {
    std::string entry = it->path().filename().string();
    // Keeps the byte-wise smallest matching name, so the result does not depend on iteration
    // order; names that cannot beat the current best skip the kind check.
    if (!EqualsNoCase(entry, name) || (best && *best <= entry)) continue;
    if (wantFolder ? IsFolderAt(it->path()) : IsFileAt(it->path())) best = std::move(entry);
  }
  return best;
}

}  // namespace

std::optional<fs::path> FindFileNoCase(std::string_view path) {
  const std::vector<std::string> names = PathNames(path);
  if (names.empty()) return std::nullopt;
  // A leading separator starts from the root; otherwise the path is relative, and an empty prefix
  // means the current folder.
  fs::path found = (path.front() == '/' || path.front() == '\\') ? fs::path("/") : fs::path();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const bool last = i + 1 == names.size();
    const fs::path exact = found / name;
    if (last ? IsFileAt(exact) : (name == "." || name == ".." || IsFolderAt(exact))) {
      found = exact;
      continue;
    }
    // Reached only for a last name of "." or "..", which names no file and has no case variant to
    // look for.
    if (name == "." || name == "..") return std::nullopt;
    const std::optional<std::string> entry = EntryNoCase(found, name, !last);
    if (!entry) return std::nullopt;
    found /= *entry;
  }
  return found;
}

}  // namespace platform
