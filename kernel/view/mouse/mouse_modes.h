#pragma once
// The mouse modes, drag states and shift bits the view's handlers work with.
#include <cstdint>

namespace polvex::mouse {

enum Mode : int32_t {
  kPan = 0,
  kZoomIn = 1,
  kZoomOut = 2,
  kSelect = 3,
  kNone = 4,
  kInfo = 5,
  kLineByDrag = 6,
  kPolylineByClicks = 7,
  kRectangleByDrag = 8,
  kEllipseByDrag = 9,
  kFreehandLine = 10,
  kRegionByClicks = 11,
  kFreehandRegion = 12,
  kArcByDrag = 13,
  kNodeEdit = 14,
  kPointByClick = 15,
  kSelectOrPan = 16,
  kZoomRectSelect = 17,
};

enum DragState : int32_t {
  kIdle = 0,
  kRubberRect = 1,
  kMovingSelection = 2,
  kScalingSelection = 3,
  kRotatingSelection = 4,
  kMovingNode = 5,
  kPanning = 7,
  kLineDrag = 8,
  kClickedLine = 9,
  kRectangleDrag = 10,
  kEllipseDrag = 11,
  kFreehandLineDrag = 12,
  kFreehandRegionDrag = 14,
  kArcDrag = 15,
  kPointPending = 16,
};

enum Shift : int32_t {
  kShiftKey = 1,
  kAltKey = 2,
  kCtrlKey = 4,
  kLeftHeld = 8,
  kRightHeld = 16,
  kMiddleHeld = 32,
  kDoubleClick = 64,
};

enum Button : int32_t { kLeft = 0, kRight = 1, kMiddle = 2 };

// The drag state a left press starts in a creation mode; kIdle for the others.
constexpr int32_t CreationStateOf(int32_t mode) {
  switch (mode) {
    case kLineByDrag: return kLineDrag;
    case kPolylineByClicks:
    case kRegionByClicks: return kClickedLine;
    case kRectangleByDrag: return kRectangleDrag;
    case kEllipseByDrag: return kEllipseDrag;
    case kFreehandLine: return kFreehandLineDrag;
    case kFreehandRegion: return kFreehandRegionDrag;
    case kArcByDrag: return kArcDrag;
    case kPointByClick: return kPointPending;
    default: return kIdle;
  }
}

// Modes whose left drag spans a rubber rectangle.
constexpr bool DragsRubberRect(int32_t mode) {
  return mode == kZoomIn || mode == kZoomOut || mode == kSelect || mode == kInfo ||
         mode == kZoomRectSelect;
}

}  // namespace polvex::mouse
