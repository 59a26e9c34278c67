#pragma once
// Where a layer's walks and lookups stand: the shared walking cursor, the last
// object id given, the one-object lookup cache and the field found last.
#include <cstdint>

#include "kernel/model/feature.h"

namespace polvex {

struct TLayerCursorState {
  TFeatureM* cur = nullptr;
  int32_t cursor = 0;
  int32_t lastId = -1;
  int32_t cachedId = -1;
  TFeatureM* cachedObj = nullptr;
  int32_t lastFieldIndex = -1;
};

}  // namespace polvex
