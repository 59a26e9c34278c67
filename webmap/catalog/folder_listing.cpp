/*
 * Lists a folder's entries ordered by their case-folded names, with names that fold alike ordered
 * by their bytes, so the order does not depend on the file system. Links are checked without being
 * followed, and a link leading to a folder is dropped. The lookups match names case-insensitively
 * over such a listing and return the first hit.
 */
#include "webmap/catalog/folder_listing.h"

#include <QString>

#include <algorithm>
#include <system_error>

namespace pv {
namespace {

// Names are read as UTF-8 and case-folded into the sort key, which is built once per entry rather
// than in every comparison.
QString Folded(const std::string& name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded();
}

}  // namespace

std::vector<TFolderEntry> ListFolderSorted(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<std::pair<QString, TFolderEntry>> keyed;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return {};
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    // An error while advancing ends the walk but keeps the entries read so far.
    if (error) break;
    TFolderEntry entry;
    entry.path = it->path();
    entry.name = entry.path.filename().string();
    if (entry.name.empty() || entry.name == "." || entry.name == "..") continue;
    std::error_code statusError;
    const fs::file_status own = it->symlink_status(statusError);
    if (statusError) continue;
    if (fs::is_symlink(own)) {
      if (fs::is_directory(it->status(statusError))) continue;  // never follow a linked folder
      entry.isFolder = false;
    } else {
      entry.isFolder = fs::is_directory(own);
    }
    keyed.emplace_back(Folded(entry.name), std::move(entry));
  }
  // Example: "b", "A" and "a" sort as "A", "a", "b", because "A" and "a" fold to the same key and
  // then tie-break by bytes, where upper case comes first.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (const int order = a.first.compare(b.first); order != 0) return order < 0;
    return a.second.name < b.second.name;
  });
  std::vector<TFolderEntry> entries;
  entries.reserve(keyed.size());
  for (auto& [key, entry] : keyed) entries.push_back(std::move(entry));
  return entries;
}

namespace {

std::optional<std::filesystem::path> FindNoCase(const std::vector<TFolderEntry>& entries, std::string_view name,
                                                bool folder) {
  const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  // The search runs in listing order, so of two names equal but for case the one sorted first
  // wins; the kind must match too, so a folder named like the wanted file is passed over.
  for (const TFolderEntry& entry : entries)
    if (entry.isFolder == folder &&
        QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size()))
                .compare(wanted, Qt::CaseInsensitive) == 0)
      return entry.path;
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> FindFileNoCase(const std::vector<TFolderEntry>& entries,
                                                    std::string_view name) {
  return FindNoCase(entries, name, false);
}

std::optional<std::filesystem::path> FindFolderNoCase(const std::vector<TFolderEntry>& entries,
                                                      std::string_view name) {
  return FindNoCase(entries, name, true);
}

}  // namespace pv
