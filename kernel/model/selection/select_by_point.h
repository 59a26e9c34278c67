#pragma once
// Selecting a layer's objects under a window point: one object (or every one),
// stepping through stacked objects on repeated clicks, unselecting, and labels.
#include <cstdint>

#include "kernel/model/feature.h"

namespace polvex {

class TLayer;

// The position of an object in the layer's object list; -1 when it is not there.
int32_t ObjectPosition(const TLayer& layer, const TFeatureM& object);

// Selects (add: toggles) the object under the window point; next steps on from
// the selected object under the point to the one below it. 1 when one was.
int SelObjByPt(TLayer& layer, int32_t x, int32_t y, int next, int add);
// Toggles the next object under the point, the walk limited to the positions
// after a (a given), before b (b given) or unlimited (neither; -1 = none).
int SelNextObjByPt(TLayer& layer, int32_t x, int32_t y, int32_t a, int32_t b);
// The list position of the first selected visible object under the point; -1 when none.
int32_t FindSelObjByPt(TLayer& layer, int32_t x, int32_t y);
// Unselects every selected visible object under the point.
void UnselObjsByPt(TLayer& layer, int32_t x, int32_t y);
// Selects the object whose label lies under the point and enters the
// label-edit state; 1 when found.
int SelLabelByPt(TLayer& layer, int32_t x, int32_t y);

}  // namespace polvex
