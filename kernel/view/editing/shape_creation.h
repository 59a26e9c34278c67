#pragma once
// The mouse side of drawing shapes on the edit layer: starting a shape, its
// bands, the points of a line built by clicks, and the objects made when a
// shape is finished. A shape whose edit layer is changed or deleted while it
// is drawn is cancelled and makes nothing.
#include <cstdint>
#include <vector>

#include "kernel/view/map_view/geometry_types.h"

namespace polvex {

class TMapView;

// The press that starts a shape in a creation mode: anchor, first band pixel,
// the creation pen and brush and the drag state.
void StartCreation(TMapView& view, PvPoint point);
// False when a shape is being drawn and its edit layer is gone or changed.
bool CreationLayerHolds(const TMapView& view);
// Ends the shape as Esc would, making nothing more.
void CancelCreation(TMapView& view);
// The band of a rectangle, ellipse or arc drag from the anchor to the pointer.
std::vector<PvPoint> ShapeBandDots(const TMapView& view, PvPoint pointer);
// A point of a freehand track: its pixel inverted and its segment drawn.
void ExtendTrack(TMapView& view, PvPoint point);
// Adds a click point to the line built by clicks; the point becomes the anchor.
void AddClickPoint(TMapView& view, PvPoint point);
// Finishes a line built by clicks (a region in the region mode, merged when
// it lies inside one); EV_OBJECT_CREATED when it had an object.
void FinishClickedLine(TMapView& view);
// Makes the dragged shape at the release point, redraws and announces it.
void FinishShapeDrag(TMapView& view, PvPoint release);
// The map length of the line being built by clicks; 0 before its second point.
double GetLengthPartiallyCreatedObj(const TMapView& view);

}  // namespace polvex
