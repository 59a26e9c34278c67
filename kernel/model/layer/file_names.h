#pragma once
// File names: extensions, and the files that belong together (a shapefile's
// .shp, .shx and .dbf).
#include "kernel/model/layer/small_helpers.h"

#include <string>
#include <string_view>

namespace polvex {

// The extension with its dot, as written; empty when the last path element
// has none.
inline std::string_view ExtensionOf(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return name.substr(dot);
}

// The extension with its dot, upper-cased; empty when the name has none.
inline std::string UpperExtension(std::string_view name) { return UpperAscii(ExtensionOf(name)); }

// The name with its extension (after the last dot of the last path element)
// replaced by, or extended with, the given one.
inline std::string WithExtension(std::string_view name, std::string_view extension) {
  name.remove_suffix(ExtensionOf(name).size());
  return std::string(name) + std::string(extension);
}

}  // namespace polvex
