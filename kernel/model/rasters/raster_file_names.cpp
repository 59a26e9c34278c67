/*
 * Builds palette-copy names from a raster path and looks them up on disk whatever their letter
 * case. FindPaletteCopy and PaletteCopyTarget combine FolderOfPath, PaletteCopyBase and
 * FindExistingFile.
 */
#include "kernel/model/rasters/raster_file_names.h"

#include "kernel/model/layer/file_names.h"
#include "platform/ascii_text.h"
#include "platform/cp1251.h"
#include "platform/file_lookup.h"

namespace polvex {

namespace {

size_t BaseStart(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  // Index just after the last slash or backslash, or 0 for a bare name.
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string FolderOfPath(std::string_view path) {
  std::string folder(path.substr(0, BaseStart(path)));
  for (char& c : folder)
    if (c == '\\') c = '/';
  return folder;
}

std::string PaletteCopyBase(std::string_view path) {
  std::string_view base = path.substr(BaseStart(path));
  base = base.substr(0, base.size() - ExtensionOf(base).size());
  const std::string_view suffix = "_pal";
  // The suffix comparison ignores case, so map_PAL.tif keeps map_PAL while map.tif becomes
  // map_pal.
  const bool hasSuffix = base.size() >= suffix.size() && platform::EqualsNoCase(base.substr(base.size() - 4), suffix);
  return hasSuffix ? std::string(base) : std::string(base) + std::string(suffix);
}

std::optional<std::string> FindExistingFile(std::string_view path) {
  if (path.empty()) return std::nullopt;
  // The lookup runs on UTF-8, and the name found is converted back to Windows-1251 with its case
  // on disk.
  const auto found = platform::FindFileNoCase(platform::Cp1251ToUtf8(path));
  if (!found) return std::nullopt;
  return platform::Utf8ToCp1251(found->string());
}

std::optional<std::string> FindPaletteCopy(std::string_view rasterPath) {
  const std::string stem = FolderOfPath(rasterPath) + PaletteCopyBase(rasterPath);
  if (auto same = FindExistingFile(stem + std::string(ExtensionOf(rasterPath)))) return same;
  return FindExistingFile(stem + ".BMP");
}

std::string PaletteCopyTarget(std::string_view rasterPath) {
  const std::string path = FolderOfPath(rasterPath) + PaletteCopyBase(rasterPath) + ".BMP";
  // An existing copy keeps its spelling on disk; otherwise the composed path is returned.
  return FindExistingFile(path).value_or(path);
}

}  // namespace polvex
