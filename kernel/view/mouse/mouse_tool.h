#pragma once
// The kernel's press, move and release handlers of a view as a host reaches
// them, and what they leave for others to read. Each handler returns true
// when the host's own handler is to run afterwards.
#include "kernel/include/polvex.h"
#include "kernel/model/geometry/geometry_types.h"

#include <QImage>

#include <cstdint>

class QObject;

namespace polvex {

class TMapView;
class XorBuffer;

bool OnMouseDown(TMapView& view, QObject* sender, int32_t button, int32_t shift, int32_t x,
                 int32_t y);
bool OnMouseMove(TMapView& view, QObject* sender, int32_t shift, int32_t x, int32_t y);
bool OnMouseUp(TMapView& view, QObject* sender, int32_t button, int32_t shift, int32_t x,
               int32_t y);
// Ends a line built by clicks (its last vertex clicked, or Esc).
void EndClickedLine(TMapView& view);

// A press the kernel has seen and no release yet.
bool IsMouseButtonDown(const TMapView& view);
// What the current press is doing (0 idle, 1 rubber rectangle, 7 panning, ...).
int32_t DragState(const TMapView& view);
// The last pointer position seen over the map, in pixels and map units.
PvPoint LastMousePoint(const TMapView& view);
TPointD LastMouseMap(const TMapView& view);
// The pixels a rubber band inverts on the window.
const XorBuffer& Band(const TMapView& view);
// The window image as the host shows it, with the rubber band over it.
QImage PresentedFrame(const TMapView& view);

}  // namespace polvex
