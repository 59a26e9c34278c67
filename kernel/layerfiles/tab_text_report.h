#pragma once
// What a table's reading did to its text, said once per table: letters
// Windows-1251 lacks became '?', and text whose character set the table does
// not declare ("Neutral", or none) was taken as Windows-1251 where it is no
// UTF-8. A layer holds Windows-1251, and a table written from it declares so.
#include "kernel/codecs/tab_calls.h"

namespace polvex {

class TLayer;

// Reports, through the layer's error report, how the open table's text was
// read, when anything was replaced or taken as Windows-1251 by guess.
void ReportTableText(TLayer& layer, const MitabCalls& mitab, MitabCalls::Handle table);

}  // namespace polvex
