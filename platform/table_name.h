#pragma once
// A table's main file name cut into what its set of files shares: the folder,
// the name without extension, and the extension.
#include <string>

namespace platform {

struct TableName {
  std::string folder;     // with its trailing slash, or empty for the current folder
  std::string stem;       // the name without its extension
  std::string extension;  // with its dot, or empty
};

// `target`: the table's main file (UTF-8 path). A name that starts with its
// only dot has no extension.
TableName SplitTableName(const std::string& target);

}  // namespace platform
