#pragma once
// The code page a dBASE table's text is read in. A table that declares none
// (no .cpg and language driver 0) is Windows-1251, unless its records are
// UTF-8 text with at least one character beyond ASCII, as tables written with
// UTF-8 by programs that do not declare it are.
#include <string>

#include "kernel/codecs/shp_file_sizes.h"

namespace polvex {

// The code page's name as DbfCodePageName gives it; "UTF-8" for an
// undeclared table whose records read as UTF-8.
std::string DbfTextCodePage(const DbfFileFacts& facts);

}  // namespace polvex
