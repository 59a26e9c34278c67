#pragma once
// What a layer was made from: the kind of its source, its names and its
// projection records.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "kernel/model/projection/proj_info.h"
#include "kernel/model/projection/tab_proj_record.h"

namespace polvex {

// Source kinds from the file name's extension.
enum TLayerKind : int32_t {
  LK_MAPINFO_TAB = 0,
  LK_MAPINFO_MIF = 1,
  LK_PICTURE = 2,
  LK_UNKNOWN = 3,
  LK_SHAPEFILE = 4,
  LK_DBF = 5,
};

// The kind of a file name (case-insensitive; .JPEG counts as .JPG, .TIFF as .TIF).
TLayerKind LayerKindOfFileName(std::string_view fileName);

inline constexpr size_t kLayerNameCapacity = 1024;  // 1023 characters and the zero
inline constexpr size_t kFontNameCapacity = 512;    // 511 characters and the zero

struct TLayerSourceState {
  int32_t kind = LK_UNKNOWN;
  int32_t isMif = 0;
  int32_t isShapefile = 0;
  int32_t isPicture = 0;
  // Names (Windows-1251, zero-terminated).
  char name[kLayerNameCapacity] = {};
  char labelFontName[kFontNameCapacity] = {};
  char uniformFontName[kFontNameCapacity] = {};
  // The source's projection and the one the layer works in.
  std::unique_ptr<TProjInfo> srcProj;
  std::unique_ptr<TProjInfo> workProj;
  int32_t inWorkProj = 0;
  // The MapInfo projection record of the table read or written last.
  TTabProjRecord tabProj;
};

}  // namespace polvex
