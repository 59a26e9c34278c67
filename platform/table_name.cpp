/*
 * Cuts a table's path into folder, stem and extension, and builds the hidden prefix that a table's
 * commit record and staged files start with. When names built on "." + stem would pass
 * kMaxFileName, the prefix becomes a hash of the stem instead. Extensions are compared without
 * regard to case.
 */
#include "platform/table_name.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/ascii_text.h"

namespace platform {

namespace {

// The most bytes a hidden name adds to the stem: a partial record
// ("." + stem + main extension + ".commit~.part") or a staged file
// ("." + stem + ".01234567~" + extension).
size_t HiddenNameExtra(const SetExtensions& extensions) {
  // The record's extra bytes: 1 for the dot, the main extension, 8 for ".commit~" and 5 for
  // ".part"; with ".shp" that is 1 + 4 + 8 + 5 = 18.
  const size_t record = 1 + (extensions.empty() ? 0 : extensions.front().size()) + 8 + 5;
  // 1 for the dot, 10 for ".01234567~", then the longest extension; with ".shp", ".shx" and ".dbf"
  // that is 15.
  const size_t staged = 1 + 10 + LongestExtension(extensions);
  return std::max(record, staged);
}

// FNV-1a, 64 bits.
uint64_t StemHash(const std::string& stem) {
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : stem) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

}  // namespace

TableName SplitTableName(const std::string& target) {
  TableName name;
  const size_t slash = target.find_last_of('/');
  name.folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string file = target.substr(name.folder.size());
  const size_t dot = file.find_last_of('.');
  // "a/b.c.shp" gives folder "a/", stem "b.c" and extension ".shp"; ".shp" alone keeps its whole
  // name as the stem.
  name.stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
  name.extension = file.substr(name.stem.size());
  return name;
}

TableFiles TableFilesOf(const std::string& target, const SetExtensions& extensions) {
  TableName name = SplitTableName(target);
  TableFiles files{std::move(name.folder), std::move(name.stem), {}, extensions.empty() ? std::string() : extensions.front()};
  // With an extra of 18, a stem of 237 bytes still fits exactly in 255; a longer one takes the
  // hashed prefix.
  if (files.stem.size() + HiddenNameExtra(extensions) <= kMaxFileName) {
    files.hidden = "." + files.stem;
  } else {
    char hash[24];
    // ".#" and 16 hex digits make 18 characters; with the terminating NUL they fit in the 24-byte
    // buffer.
    std::snprintf(hash, sizeof hash, ".#%016llx", static_cast<unsigned long long>(StemHash(files.stem)));
    files.hidden = hash;
  }
  return files;
}

size_t LongestExtension(const SetExtensions& extensions) {
  size_t longest = 0;
  for (const std::string& extension : extensions) longest = std::max(longest, extension.size());
  return longest;
}

bool OfTheSet(const std::string& extension, const SetExtensions& extensions) {
  for (const std::string& own : extensions)
    if (EqualsNoCase(extension, own)) return true;
  return false;
}

}  // namespace platform
