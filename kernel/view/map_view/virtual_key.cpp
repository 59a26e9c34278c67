/*
 * Converts the Windows virtual-key code named for a view's message key into a Qt key.
 */
#include "kernel/view/map_view/virtual_key.h"

namespace polvex {

Qt::Key QtKeyOfVirtualKey(uint8_t vk) {
  // The codes for digits and uppercase letters equal their ASCII values, which Qt::Key also uses,
  // so they are cast directly.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<Qt::Key>(vk);
  // 0x70 to 0x87 are the function keys in order; for example, 0x72 gives Key_F1 + 2, which is F3.
  if (vk >= 0x70 && vk <= 0x87) return static_cast<Qt::Key>(Qt::Key_F1 + (vk - 0x70));
  switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
  }
}

}  // namespace polvex
