/*
 * Turns cursor numbers into cursors made from the program's own PNG resources, each with its own
 * hot spot. It also turns mouse modes into cursor numbers.
 */
#include "app/map_window/map_cursors.h"

#include "platform/own_png.h"

#include <QPixmap>
#include <QString>

namespace pv {

QCursor MapCursor(int number) {
  struct Picture {
    int number;
    const char* file;
    int hotX, hotY;
  };
  static constexpr Picture kPictures[] = {
      {kCursorSelect, ":/tavrix/cursor_select.png", 16, 16},
      {kCursorMoveHand, ":/tavrix/cursor_move_hand.png", 16, 16},
      {kCursorZoomIn, ":/tavrix/cursor_zoom_in.png", 12, 12},
      {kCursorZoomOut, ":/tavrix/cursor_zoom_out.png", 12, 12},
      {kCursorInfo, ":/tavrix/cursor_info.png", 16, 16},
      {kCursorDistance, ":/tavrix/cursor_distance.png", 16, 16},
  };
  // A linear search of the six pictures; kCursorArrow and any unknown number have no picture and
  // fall through to the standard arrow.
  for (const Picture& picture : kPictures)
    if (picture.number == number)
      return QCursor(QPixmap::fromImage(platform::ReadOwnPng(QString::fromLatin1(picture.file))), picture.hotX,
                     picture.hotY);
  return QCursor(Qt::ArrowCursor);
}

int CursorNumberOfMode(int mode, bool distanceCursor) {
  switch (mode) {
    case 0: return kCursorMoveHand;
    case 1: return kCursorZoomIn;
    case 2: return kCursorZoomOut;
    case 5: return kCursorInfo;
    case 7:
    case 11: return distanceCursor ? kCursorDistance : kCursorSelect;
    case 3:
    case 15:
    case 16: return kCursorSelect;
    // Mode 8 gets kCursorArrow, which MapCursor turns into the standard arrow.
    case 8: return kCursorArrow;
    default: return 0;
  }
}

}  // namespace pv
