#pragma once
// The events that bracket a change of a layer's objects, sent only when the
// host asked for them (changes: EventMask value 4, deletions: value 2). The
// additional event parameter is the layer's id whenever either is asked for.
// Also the refreshing of an object's boxes and the layer's counts after its
// points changed.
#include <cstdint>

#include "kernel/model/feature.h"

namespace polvex {

class TLayer;

inline constexpr uint32_t kEventChanges = 4;
inline constexpr uint32_t kEventDeletions = 2;

// EV_OBJECT_CHANGING or EV_OBJECT_CHANGED for the object.
void SendChangeEvent(TLayer& layer, int32_t code, int32_t objectId);
// EV_OBJECT_DELETING with the object's id, the deletion (onto the stack when
// keep and the layer keeps deleted objects), EV_OBJECT_DELETED with -1.
void DeleteWithEvents(TLayer& layer, TFeatureM& object, bool keep);
// Every part box and the object box from the points; the layer's extent, the
// view's map extent and the largest part and vertex counts widened.
void RefreshObjectBoxes(TLayer& layer, TFeatureM& object);
// An object whose nodes are edited is no longer an arc (a polyline now) nor a
// rectangle or ellipse (a region now).
void MakeEditable(TLayer& layer, TFeatureM& object);

}  // namespace polvex
