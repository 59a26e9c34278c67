#pragma once
// Joining the selected lines or areas of a layer into one object, and
// splitting an object into one object per part.
#include <cstdint>

namespace polvex {

class TLayer;

// The selected objects joined into the first of them (a line or an area; an
// arc joins as a polyline, a rectangle or ellipse as a region); the others are
// deleted. Without simple, the rings of a region group get hole flags by their
// depth (crossing rings none). 1 when joined.
int GroupSelObjs(TLayer& layer, int simple);
// One new object for each part after the first, with the object's attributes;
// the object keeps its first part. The number of new objects (no events).
int32_t UnGroupObj(TLayer& layer, int32_t objectId);
// UnGroupObj on the first selected object, with its change announced and the
// new objects selected; 1 when split, 0 when nothing is selected or it failed.
int UnGroupSelObj(TLayer& layer);

}  // namespace polvex
