#pragma once
// A table's main file name cut into what its set of files shares (the
// folder, the name without extension, the extension), and the names that
// the commits of the table use beside it.
#include <string>
#include <vector>

namespace platform {

struct TableName {
  std::string folder;     // with its trailing slash, or empty for the current folder
  std::string stem;       // the name without its extension
  std::string extension;  // with its dot, or empty
};

// `target`: the table's main file (UTF-8 path). A name that starts with its
// only dot has no extension.
TableName SplitTableName(const std::string& target);

// The extensions (with their dots) that the files of one kind of table may
// have, the first being its main file's as its writers write it (lower
// case); a commit moves and removes files of these alone.
using SetExtensions = std::vector<std::string>;

// The names the commits of one table use. They follow from the folder, the
// stem and the kind of table alone, so that every spelling of the table's
// name (t.SHP, t.shp, t.dbf) reaches the same record and staged sets.
struct TableFiles {
  std::string folder;  // with its trailing slash, or empty for the current folder
  std::string stem;
  // The start of every hidden name: "." + stem; or, where names built on it
  // would pass the 255 bytes of a file name, "." + "#" + 16 hexadecimal digits
  // of a hash of the stem (the record then holds the stem itself).
  std::string hidden;
  std::string main;  // the kind's main extension
};

TableFiles TableFilesOf(const std::string& target, const SetExtensions& extensions);

// The length of the longest of `extensions`.
size_t LongestExtension(const SetExtensions& extensions);

// Whether `extension` is one of `extensions`, in any case.
bool OfTheSet(const std::string& extension, const SetExtensions& extensions);

// The longest name of a file (bytes) that a folder is taken to hold.
constexpr size_t kMaxFileName = 255;

}  // namespace platform
