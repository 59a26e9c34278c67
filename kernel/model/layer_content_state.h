#pragma once
// What a layer holds: its fields, its objects, the selection, the stack of
// deleted objects (back() is the top), the user-id cache flag and the mapped
// geometry store (geometry_store.h). Whoever changes the object list, or a
// listed object's type, state word or box, calls NoteObjectsChanged
// (hit_index.h), so that point and area searches never rule objects out from stale boxes.
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/model/feature.h"
#include "kernel/model/store/geometry_store_state.h"

namespace polvex {

using TObjectList = std::vector<std::unique_ptr<TFeatureM>>;
using TSelectionList = std::vector<TFeatureM*>;

struct TLayerContentState {
  std::vector<field_DB_struct> fields;
  TObjectList objects;
  TSelectionList selection;
  TObjectList deleted;
  int32_t uiCacheValid = 0;
  TGeometryStore geometryStore;
};

}  // namespace polvex
