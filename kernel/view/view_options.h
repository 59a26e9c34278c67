#pragma once
// What a view is told to do: its options record, the mouse mode, the select
// flags kept while the info mode runs, and the background colour.
#include <cstdint>

#include "kernel/include/polvex.h"

namespace polvex {

struct TViewOptions {
  TMapViewParam param{};
  uint32_t savedSelectFlags = 3;
  int32_t mode = 0;
  pv_colorref bgColor = 0x00FFFFFF;
};

}  // namespace polvex
