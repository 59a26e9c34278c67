#pragma once
// A layer's extent with its empty flag, the running box of parts being built,
// and the largest vertex and part counts so far (they size the view's drawing
// buffers).
#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

struct TLayerBoundsState {
  TRectD extent = EmptyRectD();
  int32_t extentEmpty = 1;
  TRectD partBox = EmptyRectD();
  int32_t maxVertexCount = 0;
  int32_t maxPartCount = 0;
};

}  // namespace polvex
