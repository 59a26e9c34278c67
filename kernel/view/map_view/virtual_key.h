#pragma once
// Windows virtual-key codes as Qt keys, for the key press that tells a host
// that events are queued for it.
#include <Qt>

#include <cstdint>

namespace polvex {

// Letters, digits, function keys and the common editing keys; anything else
// is Qt::Key_unknown (the event still carries the code as its native key).
Qt::Key QtKeyOfVirtualKey(uint8_t virtualKey);

}  // namespace polvex
