#pragma once
// Objects moved or copied from one layer of a view to another, and the layer
// that holds a user id.
#include <cstdint>

namespace polvex {

class TMapView;

// Moves (or copies) the object with id from layer source to layer target: it
// gets a new id there (written to id), keeps its pens, brushes or symbol
// (registered anew in the target's tables) and keeps its values only with
// withValues and fields of the same structure in both layers. Moving the
// object whose nodes are edited ends node editing in the source. 0 for a bad
// index or an unknown id.
int MoveObj(TMapView& view, int32_t source, int32_t& id, int32_t target, bool withValues);
int CopyObj(TMapView& view, int32_t source, int32_t& id, int32_t target, bool withValues);
// The lowest layer index with a user-id field and an object of that user id; -1 when none.
int32_t GetLayByObj(TMapView& view, int32_t uiId);

}  // namespace polvex
