#pragma once
// A map window over a kernel view inside a shown host widget, set up on a
// small square map whose level scales are 1, 2, 4, 8, 16 and 32.
#include "app/map_window/map_window.h"
#include "app/map_window/map_window_manager.h"
#include "webmap/catalog/map_params.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>

namespace map_window_test {

inline void FillSquareMap(pv::TMapParams& entry) {
  entry.StartResolution = 1;
  entry.LevelMin = 1;
  entry.LevelsCount = 6;
  entry.Xmin = 0;
  entry.Ymin = 0;
  entry.Xmax = 1024;
  entry.Ymax = 1024;
}

// Lets the event loop run until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A mouse event sent straight to the widget, as the window system would.
inline void SendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

inline double KernelScale(pv::TMap& map) {
  TMapViewParam param{};
  GetMapViewParam(map.View(), &param);
  return param.Scale;
}

class MapWindowFixture {
 public:
  MapWindowFixture() : manager_(&host_) {
    host_.resize(400, 300);
    host_.show();
    pv::MapsManager = &manager_;
    FillSquareMap(entry_);
  }
  ~MapWindowFixture() {
    if (pv::MapsManager == &manager_) pv::MapsManager = nullptr;
  }

  // A new window in the host, created and (unless told) set up and managed.
  pv::TMap* AddMap(bool setUp = true, bool managed = true) {
    auto* map = new pv::TMap(&host_);
    map->InitMapView();
    map->show();
    if (setUp) map->SetupWebMap(entry_, -1, 2);
    if (managed) manager_.Add(std::unique_ptr<pv::TMap>(map));
    return map;
  }

  QWidget host_;
  pv::TMapsManager manager_;
  pv::TMapParams entry_;
};

}  // namespace map_window_test
