#pragma once
// The modifier and button bits that mouse handlers pass along with an event:
// Shift 1, Alt 2, Ctrl 4, held left 8, right 16, middle 32 (double click 64 is
// added by whoever knows it was one).
#include <Qt>

#include <cstdint>

namespace platform {

inline int32_t ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons held) {
  int32_t shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= 1;
  if (modifiers & Qt::AltModifier) shift |= 2;
  if (modifiers & Qt::ControlModifier) shift |= 4;
  if (held & Qt::LeftButton) shift |= 8;
  if (held & Qt::RightButton) shift |= 16;
  if (held & Qt::MiddleButton) shift |= 32;
  return shift;
}

}  // namespace platform
