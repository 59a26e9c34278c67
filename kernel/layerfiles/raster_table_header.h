#pragma once
// The header of a MapInfo raster table (.TAB as text): four header lines, then
// the Type, File, CoordSys and Units lines and the control points.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kernel/model/layer/tab_info.h"

namespace polvex {

// The n-th word (from 1) of a text split at single blanks: two blanks in a row
// enclose an empty word. Empty when there is no such word.
std::string GetWord(std::string_view text, int n);

struct TRasterTableContext {
  std::string_view tableName;  // the table's file name (Windows-1251); messages name it
  int32_t rasterPalette = 0;   // non-zero: a palette copy of the raster is preferred
  std::function<void(const std::string& text)> report;  // one error message (Windows-1251)
};

// Parses the header into info. 1 for a raster table; 0 for a text that is no
// table header, a vector table (kind 1), or a raster whose file is missing
// (reported). Control-point lines that cannot be read are reported one by one
// and dropped.
int ReadTabHeader(std::string_view text, TTabInfo& info, const TRasterTableContext& context);

}  // namespace polvex
