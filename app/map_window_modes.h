#pragma once
// Mouse modes of the kernel view that a map window treats on its own, and
// the button number a double click reports.
namespace pv {

inline constexpr int kModeSelect = 3;
inline constexpr int kModeInfo = 5;
inline constexpr int kModeDistance = 7;
inline constexpr int kModeMove = 16;
inline constexpr int kDoubleClickButton = 255;

}  // namespace pv
