#pragma once
// Writing a layer as a MapInfo .TAB table through the table calls.
#include <string_view>

#include "kernel/codecs/tab_calls.h"

namespace polvex {

class TLayer;

// Writes the layer under fileName (its own name when empty), in its working
// projection, from converted copies of its objects. 1 when every field and
// feature was taken and the table closed cleanly; 0 after the failure was
// reported.
int WriteToTabFile(TLayer& layer, std::string_view fileName);
// The same through the given calls.
int WriteToTabFile(TLayer& layer, const MitabCalls& mitab, std::string_view fileName);

}  // namespace polvex
