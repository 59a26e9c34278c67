// The mouse on a map window: pans, clicks and the distance tool's texts.
#include "app/map_window/map_window.h"
#include "app/map_window/map_cursors.h"
#include "app/map_window/map_window_manager.h"
#include "app/map_window/map_window_modes.h"
#include "webmap/catalog/map_params.h"
#include "webmap/util/converters.h"
#include "webmap/projection/coord_convert.h"
#include "webmap/projection/geodesic.h"
#include "webmap/projection/projection_kinds.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace pv {

namespace {

int KernelButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton:
      return 1;
    case Qt::MiddleButton:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

void TMap::pbMapMouseDown(QMouseEvent* event) {
  labelsVisible_ = false;
  pressPos_ = event->position().toPoint();
  lastPos_ = pressPos_;
  if (event->button() == Qt::RightButton) {
    dragging_ = true;
    savedCursor_ = pbMap_->cursor();
    pbMap_->setCursor(MapCursor(kCursorMoveHand));
  }
  lastButton_ = KernelButton(event->button());
  if (!hasFocus()) setFocus();
  hintPos_ = QPoint(-1, -1);
  if (DistanceToolOn() && event->button() == Qt::LeftButton) ClearDistance();
}

void TMap::pbMapMouseMove(QMouseEvent* event) {
  lastPos_ = event->position().toPoint();
  RestartHintTimer();
  if (!OnMapMouseMove || !view_ || !entry_) return;
  double x = 0, y = 0;
  WindowToMapXY(view_, &x, &y, lastPos_.x(), lastPos_.y());
  if (x >= entry_->Xmin && x <= entry_->Xmax && y >= entry_->Ymin && y <= entry_->Ymax) OnMapMouseMove(x, y);
}

void TMap::pbMapMouseUp(QMouseEvent* event) {
  // A left release is the box's click first, then its mouse-up. The pointer
  // is where the button came up: while a measured line goes on, the kernel
  // keeps the presses to itself and the press position is the line's start.
  lastPos_ = event->position().toPoint();
  if (event->button() == Qt::LeftButton) pbMapClick();
  labelsVisible_ = true;
  pbMap_->update();
  if (dragging_) {
    pbMap_->setCursor(savedCursor_);
    dragging_ = false;
  }
  if (event->position().toPoint() != pressPos_) {
    RefreshTiles();
    return;
  }
  if (event->button() != Qt::LeftButton) {
    FireMapClick();
    return;
  }
  const int mode = MouseMode();
  if ((mode == kModeSelectOrPan || mode == kModeSelect) && manager_ && manager_->OnMapPoint && entry_) {
    double x = 0, y = 0;
    WindowToMapXY(view_, &x, &y, pressPos_.x(), pressPos_.y());
    ConvertCoords(entry_->ProjKind(), pkGeographic, x, y);
    // A copy: the handler may replace or remove itself.
    const auto onMapPoint = manager_->OnMapPoint;
    onMapPoint(x, y);
  }
}

void TMap::UpdateCursor() {
  if (!view_) return;
  if (const int number = CursorNumberOfMode(MouseMode(), DistanceCursor)) pbMap_->setCursor(MapCursor(number));
}

void TMap::pbMapMouseEnter() {
  UpdateCursor();
  if (FocusOnEnter && isVisible() && !hasFocus()) setFocus();
}

void TMap::pbMapMouseLeave() {
  tMapHint_.stop();
  ResetHint();
  // Drawings of the distance tool over the map go with the pointer.
  if (DistanceToolOn() && view_) FullDraw(view_);
  // A right-button drag ends here: the release goes through the kernel too.
  if (dragging_) {
    const QPointF at(lastPos_);
    QCoreApplication::postEvent(pbMap_, new QMouseEvent(QEvent::MouseButtonRelease, at, pbMap_->mapToGlobal(at),
                                                        Qt::RightButton, Qt::NoButton, Qt::NoModifier));
  }
}


bool TMap::DistanceToolOn() const { return manager_ && manager_->Measuring(); }

void TMap::pbMapClick() {
  if (OnMapClick && lastPos_ == pressPos_) FireMapClick();
  // Each click of the distance tool adds the leg from the last point to the
  // clicked one; the press that starts a new line cleared the measure.
  if (!DistanceToolOn() || !entry_ || entry_->ProjKind() == pkGaussKrueger) return;
  double lon = 0, lat = 0;
  WindowToMapXY(view_, &lon, &lat, lastPos_.x(), lastPos_.y());
  ConvertCoords(entry_->ProjKind(), pkGeographic, lon, lat);
  if (LastLon != 0 || LastLat != 0) Distance += GeodesicDistance(LastLon, LastLat, lon, lat);
  LastLon = lon;
  LastLat = lat;
}

void TMap::pbMapDblClick() {
  lastButton_ = kDoubleClickButton;
  FireMapClick();
}

void TMap::FireMapClick() {
  if (!OnMapClick || DistanceToolOn() || MouseMode() == kModeInfo) return;
  double x = 0, y = 0;
  WindowToMapXY(view_, &x, &y, pressPos_.x(), pressPos_.y());
  QStringList popup;
  if (manager_ && manager_->OnGetPopupList) manager_->OnGetPopupList(manager_->IndexOf(this), popup, x, y, pressPos_);
  OnMapClick(this, pressPos_.x(), popup, lastButton_, pressPos_.y(), x, y);
}

void TMap::UpdateDistanceText(double length) {
  if (!entry_) return;
  try {
    double total = 0, part = 0;
    if (entry_->ProjKind() == pkGaussKrueger) {
      // Metres: the line drawn so far and the segment following the pointer.
      part = length / 1000;
      total = (GetLengthPartiallyCreatedObj(view_) + length) / 1000;
    } else {
      // Where the pointer is now: the kernel reports the length from its own
      // move handler, before the window's handler hears of that move.
      int32_t px = 0, py = 0;
      double lon = 0, lat = 0;
      GetMousePos(view_, &px, &py, &lon, &lat);
      ConvertCoords(entry_->ProjKind(), pkGeographic, lon, lat);
      if (LastLon != 0 || LastLat != 0) part = GeodesicDistance(LastLon, LastLat, lon, lat) / 1000;
      total = Distance / 1000 + part;
    }
    TotalText = QStringLiteral("Всего: ") + QString::fromStdString(FormatGroupedNumber(total)) + QStringLiteral(" км");
    PartText = QStringLiteral("Часть: ") + QString::fromStdString(FormatGroupedNumber(part)) + QStringLiteral(" км");
  } catch (...) {
  }
}

}  // namespace pv
