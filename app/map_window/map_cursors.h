#pragma once
// The map window's cursors under the numbers the program knows them by, and
// the cursor of each mouse mode.
#include <QCursor>

namespace pv {

inline constexpr int kCursorSelect = 1005;
inline constexpr int kCursorMoveHand = 1006;
inline constexpr int kCursorZoomIn = 1007;
inline constexpr int kCursorZoomOut = 1008;
inline constexpr int kCursorInfo = 1009;
inline constexpr int kCursorDistance = 1010;
inline constexpr int kCursorArrow = 1011;

// The cursor of the number (the program's pictures); the arrow for any other.
QCursor MapCursor(int number);

// The cursor number of a mouse mode; 0 for a mode that leaves the cursor as
// it is. The distance modes use the distance cursor only with the flag, else
// the select cursor.
int CursorNumberOfMode(int mode, bool distanceCursor);

}  // namespace pv
