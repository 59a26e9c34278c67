// Unique .dbf field names.
#include "kernel/layerfiles/shp_field_names.h"

#include <set>

#include "kernel/model/layer/small_helpers.h"

namespace polvex {

namespace {

constexpr size_t kDbfNameLength = 10;

}  // namespace

std::vector<std::string> DbfFieldNames(const std::vector<field_DB_struct>& fields) {
  std::vector<std::string> names;
  std::set<std::string> taken;  // upper-cased
  for (const field_DB_struct& f : fields) {
    std::string name = f.name.substr(0, kDbfNameLength);
    // A clash is tested upper-cased, and the base is cut shorter to make room for the suffix.
    // Fields cut to "ROADNAME_A" and "roadname_a" give "ROADNAME_A" and "roadname_1". From 10 on,
    // the suffix "_10" leaves seven characters.
    for (int n = 1; taken.count(UpperAscii(name)) > 0; ++n) {
      const std::string suffix = "_" + std::to_string(n);
      name = f.name.substr(0, kDbfNameLength - suffix.size()) + suffix;
    }
    taken.insert(UpperAscii(name));
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace polvex
