/*
 * Steps one object at a time through a layer's object list or its selection, forward or backward,
 * using the single cursor stored in the layer. All four walks share that cursor, so only one walk
 * runs at a time. A walk ends with null once the cursor leaves the list.
 */
#include "kernel/model/objects/object_walks.h"

namespace polvex {

namespace {

// The walks accept only a cursor inside the list; anything else ends the walk.
template <class List>
auto* WalkStep(const List& list, int32_t& cursor, int step) {
  const int32_t count = static_cast<int32_t>(list.size());
  if (cursor < 0 || cursor >= count) {
    // This resets the cursor for another walk in the same direction. On an empty list, backward
    // gives -1, which is out of range again.
    cursor = step > 0 ? 0 : count - 1;
    return static_cast<TFeatureM*>(nullptr);
  }
  // The `&*` gives a TFeatureM pointer for the owning object list and for the selection alike.
  TFeatureM* object = &*list[cursor];
  cursor += step;
  return object;
}

}  // namespace

TFeatureM* GetNextObj(TLayer& layer) { return WalkStep(layer.Content().objects, layer.Cursor().cursor, +1); }
TFeatureM* GetPrevObj(TLayer& layer) { return WalkStep(layer.Content().objects, layer.Cursor().cursor, -1); }
TFeatureM* GetNextSelObj(TLayer& layer) { return WalkStep(layer.Content().selection, layer.Cursor().cursor, +1); }
TFeatureM* GetPrevSelObj(TLayer& layer) { return WalkStep(layer.Content().selection, layer.Cursor().cursor, -1); }

}  // namespace polvex
