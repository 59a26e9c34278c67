#pragma once
// Holds a map view's drawing until its paint box is first painted. The
// redraws a start-up asks for before then (the moves to the first position,
// the tiled layer's threads) cost nothing, and the first paint draws the map
// once, at the window's final size, from everything set up so far.
#include "polvex.h"

#include <QObject>

class QWidget;

namespace pv {

class TDrawingHold : public QObject {
  Q_OBJECT
 public:
  // Drawing goes off until the paint box's first paint event, which then
  // draws the whole map. Nothing when the view's drawing is off already.
  static void HoldUntilPainted(PvMapView* view, QWidget* paintBox);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TDrawingHold(PvMapView* view, QWidget* paintBox);
  void Release();

  PvMapView* view_;
  bool released_ = false;
};

}  // namespace pv
