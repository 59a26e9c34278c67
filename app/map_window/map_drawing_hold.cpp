#include "app/map_window/map_drawing_hold.h"

#include <QEvent>
#include <QWidget>

namespace pv {

namespace {

void SetDrawingEnabled(PvMapView* view, bool on) {
  TMapViewParam param{};
  GetMapViewParam(view, &param);
  param.DrawingEnabled = on ? 1 : 0;
  SetMapViewParam(view, &param);
}

bool DrawingEnabled(PvMapView* view) {
  TMapViewParam param{};
  GetMapViewParam(view, &param);
  return param.DrawingEnabled != 0;
}

}  // namespace

void TDrawingHold::HoldUntilPainted(PvMapView* view, QWidget* paintBox) {
  if (!view || !paintBox || !DrawingEnabled(view)) return;
  // A child of the box: it goes with the box when no paint ever comes.
  new TDrawingHold(view, paintBox);
}

TDrawingHold::TDrawingHold(PvMapView* view, QWidget* paintBox) : QObject(paintBox), view_(view) {
  SetDrawingEnabled(view_, false);
  // Installed after the view's own handlers, so it sees the paint event first.
  paintBox->installEventFilter(this);
}

bool TDrawingHold::eventFilter(QObject* watched, QEvent* event) {
  // The view's redraws while held left it due for a whole render: this paint
  // event, passed on, makes it.
  if (event->type() == QEvent::Paint && watched == parent()) Release();
  return QObject::eventFilter(watched, event);
}

void TDrawingHold::Release() {
  if (released_) return;
  released_ = true;
  parent()->removeEventFilter(this);
  SetDrawingEnabled(view_, true);
  deleteLater();
}

}  // namespace pv
