#pragma once
// Node editing of one selected object of a layer: starting and ending it, the
// click that starts, ends or inserts, and inserting and deleting the current
// node. Changes are bracketed by EV_OBJECT_CHANGING and EV_OBJECT_CHANGED.
#include <cstdint>

#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// on: the object (or, for an unknown or hidden one, the only selected object)
// becomes the only selected object and the node-edited one, EV_NODE_EDIT 1;
// 0 when there is none. Off: node editing ends (EV_NODE_EDIT 0 when it was on). 1.
int SetEditNodeMode(TLayer& layer, int32_t objectId, int on);
// 1 when the layer has a node-edited object that is selected.
int IsEditNode(const TLayer& layer);
// Forgets a node-edited object that is no longer selected (no event); 1 when it did.
int CheckEditNode(TLayer& layer);
// Ends node editing when its object is no longer selected, with EV_NODE_EDIT 0.
void EndStaleNodeEdit(TLayer& layer);

// The selected object under the window point, the one drawn last first; with
// record a segment near the point becomes the edit part and vertex. Null when none.
TFeatureM* SelectedObjUnder(TLayer& layer, int32_t x, int32_t y, bool record);

// Inserts the map point after the current vertex, which becomes the new node.
// 0 (no event) without a node-edited object, with a stale part or vertex, or
// at the part's last vertex.
int InsertNode(TLayer& layer, double x, double y);
// Deletes the current node; safe refuses to leave a one-part line shorter than
// two points or a one-part area smaller than a triangle. 1 when done.
int DeleteNode(TLayer& layer, bool safe);

// The click on the window point after a press on a selected object: starts,
// ends or (alt, on a segment of the node-edited object) inserts; ctrl keeps
// another object from becoming node-edited. 1 when an object changed.
int NodeEditClick(TLayer& layer, int32_t x, int32_t y, bool ctrl, bool alt);
// The click of the node-editing mode: inserts a node on the segment of the
// node-edited object under the window point. 1 when one was inserted.
int NodeInsertClick(TLayer& layer, int32_t x, int32_t y);

}  // namespace polvex
