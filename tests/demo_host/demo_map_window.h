#pragma once
// A small Qt host of a kernel view: a window with a map control whose own
// paint and press handlers note when they run, as a program's would.
#include "kernel/include/polvex.h"

#include <QWidget>

#include <string>
#include <vector>

namespace demo {

// Everything the host sees, in order: "event <code>", "paint", "press".
using HostLog = std::vector<std::string>;

class MapControl : public QWidget {
 public:
  explicit MapControl(HostLog& log, QWidget* parent = nullptr) : QWidget(parent), log_(log) {}
  PvMapView* view = nullptr;
  // Whether the kernel had seen the press when the host's handler ran.
  bool kernelSawPress = false;

 protected:
  // Draws a small marker over the map: it stays visible only when the host
  // paints after the kernel has presented its image.
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  HostLog& log_;
};

class DemoMapWindow : public QWidget {
 public:
  DemoMapWindow();
  ~DemoMapWindow() override;
  DemoMapWindow(const DemoMapWindow&) = delete;
  DemoMapWindow& operator=(const DemoMapWindow&) = delete;

  PvMapView* View() const { return map_->view; }
  MapControl& Map() { return *map_; }
  HostLog log;

 private:
  MapControl* map_;
};

inline constexpr QRgb kMarkerColor = 0xFF00FF;

}  // namespace demo
