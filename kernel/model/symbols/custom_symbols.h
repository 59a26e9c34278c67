#pragma once
// Pictures of custom symbols (names ending in ".BMP"): a named bitmap the host
// handed to the view wins; else the first picture file found among the places
// a name is looked for, each path matched without regard to case.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/model/patterns/assoc_bitmap.h"
#include "kernel/model/symbols/symbol_bitmaps.h"

namespace polvex {

// UTF-8 folders the files are looked for in.
struct TSymbolFolders {
  std::string executable;  // the host program's, with its trailing separator
  std::string current;     // without a trailing separator
};

// This process's executable and current folder.
TSymbolFolders ProcessSymbolFolders();

// The UTF-8 paths tried for a Windows-1251 name, in order: the name, the name
// under "..\Custsymb\", both in the executable's folder, the one under
// "..\Custsymb\" from the current folder, then the name without its folder as
// it is, in the executable's folder and in the current folder.
std::vector<std::string> CustomSymbolCandidates(std::string_view name, const TSymbolFolders& folders);

// A copy of the first associated bitmap whose name equals the name (ASCII
// letters compared without regard to case), else the picture of the first
// candidate file that exists; transparent in its bottom-left pixel. Null when
// neither exists or that file is no picture.
TSymbolBitmap LoadCustomSymbolBitmap(std::string_view name, std::span<const TAssocBitmap> associated,
                                     const TSymbolFolders& folders);

}  // namespace polvex
