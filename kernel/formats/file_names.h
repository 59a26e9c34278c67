#pragma once
// File names of the files that belong together (a shapefile's .shp, .shx and .dbf).
#include <string>
#include <string_view>

namespace polvex {

// The name with its extension (after the last dot of the last path element)
// replaced by, or extended with, the given one.
inline std::string WithExtension(std::string_view name, std::string_view extension) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) name = name.substr(0, dot);
  return std::string(name) + std::string(extension);
}

}  // namespace polvex
