#pragma once
// The mouse side of editing the edit layer's selection: the press that starts
// a move, scaling, rotation or node drag, the dotted outline that follows the
// pointer, and the release that changes the objects.
#include <cstdint>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/geometry/view_transform.h"
#include "kernel/view/map_view/geometry_types.h"

namespace polvex {

class TLayer;
class TMapView;

// A left press in the select modes: the drag state it starts (0: none).
void StartEditDrag(TMapView& view, int32_t shift, PvPoint point);
// The outline of the drag for the pointer (none while an object's nodes are
// edited, except for the node drag itself).
void MoveEditOutline(TMapView& view, PvPoint pointer);
void EraseEditOutline(TMapView& view);
// The release of an edit drag: the objects change (or the node-editing click
// happens) and the view is redrawn.
void FinishEditDrag(TMapView& view, int32_t shift, PvPoint release);
// The release in the node-editing mode: a node inserted under the pointer.
void NodeModeClick(TMapView& view, PvPoint release);
bool IsEditDrag(int32_t dragState);

// How the selection's outline is drawn: as the objects lie, or scaled or
// turned by the layer's current figures.
enum class TOutlineShape { kAsIs, kScaled, kRotated };
// The window paths of the selection's outline: the parts of lines and areas,
// the rectangles of the others (and of labels in the label-edit state).
std::vector<std::vector<TPointI>> SelectionPaths(TLayer& layer, const TViewTransform& window, TOutlineShape shape);

}  // namespace polvex
