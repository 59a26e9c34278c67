#pragma once
// Writing a layer as a MapInfo .TAB table through the table calls.
#include <string_view>

#include "kernel/codecs/tab_calls.h"

namespace polvex {

class TLayer;

// Writes the layer under fileName (its own name when empty), in its working
// projection, from converted copies of its objects. The table's files are
// written under a temporary name and replace those there only once the table
// is complete. 1 when written, with at most one report of values that are no
// number or too wide for their fields (written empty); 0 after one reported
// failure, the files there untouched.
int WriteToTabFile(TLayer& layer, std::string_view fileName);
// The same through the given calls.
int WriteToTabFile(TLayer& layer, const MitabCalls& mitab, std::string_view fileName);

}  // namespace polvex
