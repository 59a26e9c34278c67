#pragma once
// A layer's selection state: selecting, unselecting and toggling objects, the
// selection look, selection by user id and the extent of the selection.
#include <cstdint>

#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// Re-resolves the object's drawing records; overlay asks for its selection look.
void ApplySelectionLook(TLayer& layer, TFeatureM& object, bool overlay);
// Whether a selected object of the layer is shown in its selection look now.
bool ShowsSelectionLook(const TLayer& layer);

// Selects or unselects; node editing ends when its object is left unselected.
void SelectObj(TLayer& layer, TFeatureM& object, int select);
// 0 for an unknown id, else 1.
int SetSelectObj(TLayer& layer, int32_t objectId, int select);
// With toggle and the object selected: unselected; otherwise selected. 1.
int ToggleSelObj(TLayer& layer, TFeatureM& object, int toggle);
// 1 when the object was selected and is no longer, else 0.
int UnselectObj(TLayer& layer, TFeatureM& object);
// Marks every selected object again (after the view's selection look changed).
void RefreshSelStyles(TLayer& layer);
// The selection look of one object on or off; the selection list is unchanged.
void SelVisualObj(TLayer& layer, int32_t objectId, int on);
int IsSelectObj(TLayer& layer, int32_t objectId);
// Selects (or unselects) every object with the user id; 1 when any had it.
int SetSelectUIObj(TLayer& layer, int32_t uiId, int select);
// The union of the selected objects' boxes (a point object counts as its first
// vertex, objects of type 0 not at all); 0 when nothing counted.
int GetSelExtent(const TLayer& layer, TRectD& out);

}  // namespace polvex
