#pragma once
// Script names are case-insensitive: symbols are kept by their ASCII upper-case form.
#include <string>
#include <string_view>

namespace pv::script {

inline std::string UpperName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace pv::script
