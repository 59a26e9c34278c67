#pragma once
// Names of raster files and of their palette copies. A palette copy lies
// beside its raster and is named after it: the base name followed by "_pal"
// (unless it already ends so) and an extension. Names are Windows-1251; "\"
// separates folders as "/" does, and a file is found whatever the letter case
// of its name and folders.
#include <optional>
#include <string>
#include <string_view>

namespace polvex {

// The folder part of a path with its last separator, "\" written as "/";
// empty without one.
std::string FolderOfPath(std::string_view path);
// The base name of a path followed by "_pal" unless it already ends with it.
std::string PaletteCopyBase(std::string_view path);
// The existing file a path names, as it is named on the file system.
std::optional<std::string> FindExistingFile(std::string_view path);
// The palette copy of a raster: base + "_pal" + the raster's extension, then
// base + "_pal" + ".BMP", each beside the raster.
std::optional<std::string> FindPaletteCopy(std::string_view rasterPath);
// Where a palette copy of the raster is written: the existing .BMP copy
// beside it, else base + "_pal" + ".BMP" there.
std::string PaletteCopyTarget(std::string_view rasterPath);

}  // namespace polvex
