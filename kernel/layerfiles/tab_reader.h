#pragma once
// Reading a MapInfo table (.TAB or .MIF) into a layer through the table calls.
#include <cstdint>
#include <vector>

#include "kernel/codecs/tab_calls.h"

namespace polvex {

class TLayer;

// Opens the layer's table through its view's calls (bound on first need),
// reads projection, fields and objects, and closes it; false when the library
// or the table cannot be opened.
bool ReadTabLayer(TLayer& layer);
// Every feature of the open table into objects; layer field j comes from table
// field fieldIndices[j]. The layer's object count, 0 when refused.
int32_t ReadTabObjects(TLayer& layer, const MitabCalls& mitab, MitabCalls::Handle table,
                       const std::vector<int32_t>& fieldIndices);

}  // namespace polvex
