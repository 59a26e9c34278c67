// The demo host end to end: a shown window draws its map, pans through the
// interface, chains paint and press to the host, and leaves a screenshot.
#include "demo_host/demo_map_window.h"
#include "demo_host/generated_layers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <algorithm>

namespace demo {
namespace {

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

int Count(const HostLog& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

class DemoHost : public ::testing::Test {
 protected:
  DemoHost() {
    window.show();
    QApplication::processEvents();
    window.log.clear();
  }
  // The map control as the screen shows it.
  QImage Shown() { return window.Map().grab().toImage().convertToFormat(QImage::Format_RGB32); }

  DemoMapWindow window;
};

// Pans the map by a number of pixels to the right through the options record.
void PanRight(PvMapView* view, double pixels) {
  TMapViewParam p;
  GetMapViewParam(view, &p);
  p.CenterX -= pixels / p.Scale;
  SetMapViewParam(view, &p);
}

std::string Event(int32_t code) { return "event " + std::to_string(code); }

TEST_F(DemoHost, DrawsPansAndSavesAScreenshot) {
  PvMapView* view = window.View();
  FullReDraw(view);
  EXPECT_EQ(window.log, (HostLog{Event(EV_MAP_DRAWN), "paint"}));
  const QImage before = Shown();
  EXPECT_EQ(At(before, 4, 4), kMarkerColor);  // the host painted over the kernel's image
  // Map colours everywhere else: nothing of the widget's own background is left.
  const QRgb background = window.Map().palette().color(QPalette::Window).rgb() & 0xFFFFFFu;
  int backgroundPixels = 0;
  for (int y = 20; y < before.height(); y += 10)
    for (int x = 20; x < before.width(); x += 10) backgroundPixels += At(before, x, y) == background;
  EXPECT_EQ(backgroundPixels, 0);
  // The whole map, as the screen shows it, into the test output folder.
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR "/demo_host");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = QDir(folder).filePath("demo_map.png");
  ASSERT_TRUE(before.save(file));
  EXPECT_EQ(QImage(file).size(), window.Map().size());

  // A small pan is a copy: the picture moves, nothing is rendered or reported but the paint.
  window.log.clear();
  PanRight(view, 6);
  FullDraw(view);
  EXPECT_EQ(window.log, HostLog{"paint"});
  const QImage after = Shown();
  int same = 0, compared = 0;
  for (int y = 20; y < before.height(); y += 7)
    for (int x = 20; x + 6 < before.width(); x += 7, ++compared) same += At(after, x + 6, y) == At(before, x, y);
  EXPECT_EQ(same, compared);

  // A longer pan within the bitmap is still a copy, now past the move threshold.
  window.log.clear();
  PanRight(view, 200);
  FullDraw(view);
  EXPECT_EQ(window.log, (HostLog{"paint", Event(EV_VIEW_MOVED)}));
  // Zoomed in, a pan past the bitmap's margin: a render, reported in the order
  // move, drawn, paint.
  ZoomIn(view, 200, 150, 8.0);
  window.log.clear();
  PanRight(view, -900);
  FullDraw(view);
  EXPECT_EQ(window.log, (HostLog{Event(EV_VIEW_MOVED), Event(EV_MAP_DRAWN), "paint"}));

}

TEST_F(DemoHost, APressReachesTheHostAfterTheKernelsWork) {
  FullDraw(window.View());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), window.Map().mapToGlobal(QPointF(50, 50)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window.Map(), &press);
  EXPECT_EQ(Count(window.log, "press"), 1);
  EXPECT_TRUE(window.Map().kernelSawPress);
}

TEST_F(DemoHost, ThePaintOfAnExposedWindowPresentsTheMapFirst) {
  FullDraw(window.View());
  window.log.clear();
  // A paint Qt starts itself (an expose): the kernel's image, then the host's marker.
  const QImage shown = Shown();
  EXPECT_EQ(Count(window.log, "paint"), 1);
  EXPECT_EQ(At(shown, 4, 4), kMarkerColor);
  EXPECT_NE(At(shown, 40, 40), window.Map().palette().color(QPalette::Window).rgb() & 0xFFFFFFu);
}

}  // namespace
}  // namespace demo
