#pragma once
// Mouse modes of the kernel view that a map window treats on its own, and
// the button number a double click reports.
namespace pv {

// A left drag pans the map at once; a click in place does nothing.
inline constexpr int kModePan = 0;
inline constexpr int kModeZoomRect = 1;
inline constexpr int kModeSelect = 3;
inline constexpr int kModeInfo = 5;
inline constexpr int kModeDistance = 7;
// A new window's mode: a click in place selects and hands the point on, a
// left drag pans only once it leaves 10 pixels around the press.
inline constexpr int kModeSelectOrPan = 16;
inline constexpr int kDoubleClickButton = 255;

}  // namespace pv
