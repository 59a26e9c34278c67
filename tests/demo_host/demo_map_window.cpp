/*
 * Implements the demo host: the control logs its paints and presses and paints a marker. The
 * window builds the kernel view on the sized control, routes kernel events into its log and fills
 * the view with generated layers. Destruction unhooks the log before freeing the view.
 */
#include "demo_host/demo_map_window.h"

#include "demo_host/generated_layers.h"
#include "kernel/api/live_views.h"
#include "kernel/view/mouse/mouse_tool.h"

#include <QPainter>
#include <QVBoxLayout>

namespace demo {

namespace {
// The event callback gets no window pointer, so events reach the log through this. The destructor
// sets it to null so later events are dropped.
HostLog* eventLog = nullptr;

void LogEvent(PvMapView*, int32_t code, intptr_t) {
  if (eventLog) eventLog->push_back("event " + std::to_string(code));
}
}  // namespace

void MapControl::paintEvent(QPaintEvent*) {
  log_.push_back("paint");
  QPainter painter(this);
  painter.fillRect(2, 2, 8, 8, QColor::fromRgb(kMarkerColor));
}

void MapControl::mousePressEvent(QMouseEvent*) {
  log_.push_back("press");
  polvex::TMapView* kernelView = polvex::LiveView(view);
  kernelSawPress = kernelView && polvex::IsMouseButtonDown(*kernelView);
}

DemoMapWindow::DemoMapWindow() : map_(new MapControl(log, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(map_);
  resize(400, 300);
  // The control has its size before the map is fitted to it.
  map_->resize(400, 300);
  map_->view = CreateMapView(map_);
  eventLog = &log;
  SetEventFunctionAdv(map_->view, &LogEvent);
  AddGeneratedLayers(*polvex::LiveView(map_->view));
}

DemoMapWindow::~DemoMapWindow() {
  eventLog = nullptr;
  MapFree(map_->view);
}

}  // namespace demo
