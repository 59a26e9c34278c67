// The hourglass while a view works: an override cursor for the outermost
// Begin/End pair, left out while the busy-cursor option is off or a window
// holds the mouse.
#include "kernel/view/map_view/busy_cursor.h"

#include "kernel/view/map_view.h"

#include <QGuiApplication>
#include <QWidget>

namespace polvex {

void BeginBusyCursor(TMapView& view) {
  TBusyCursor& busy = view.Busy();
  if (busy.depth++ > 0) return;
  busy.cursorSet = false;
  // A window holding the mouse (a drag) keeps its cursor.
  if (!view.Options().BusyCursor || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
      QWidget::mouseGrabber())
    return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  busy.cursorSet = true;
}

void EndBusyCursor(TMapView& view) {
  TBusyCursor& busy = view.Busy();
  if (busy.depth == 0 || --busy.depth > 0) return;
  if (busy.cursorSet) QGuiApplication::restoreOverrideCursor();
  busy.cursorSet = false;
}

}  // namespace polvex
