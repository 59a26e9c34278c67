#include "platform/table_name.h"

namespace platform {

TableName SplitTableName(const std::string& target) {
  TableName name;
  const size_t slash = target.find_last_of('/');
  name.folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string file = target.substr(name.folder.size());
  const size_t dot = file.find_last_of('.');
  name.stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
  name.extension = file.substr(name.stem.size());
  return name;
}

}  // namespace platform
