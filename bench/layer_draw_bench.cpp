// One layer of 100 000 regions (10-30 vertices, every fifth with a hole) and
// 100 000 polylines over a 2000 x 1600 off-screen bitmap: TLayer::Draw against
// the same shapes drawn by a plain QPainter loop with the same pens and brushes.
// Prints the time ratio (ours / plain) and the peak memory of the run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench/draw_scene.h"
#include "kernel/model/layer.h"
#include "platform/canvas.h"

namespace {

using namespace bench;

void LayerDraw(benchmark::State& state) {
  const Scene& scene = TheScene();
  int32_t counter = 0;
  auto layer = BuildLayer(scene, counter);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  platform::Canvas canvas(&image);
  const polvex::TLayerDrawContext context = ImageDrawContext(canvas, image);
  layer->SetDrawContext(context);
  for (auto _ : state) {
    image.fill(Qt::white);
    layer->Draw();
    canvas.Flush();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void PlainQPainter(benchmark::State& state) {
  const Scene& scene = TheScene();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  std::vector<QPoint> points;
  // Areas convert by truncation, lines round to the nearest pixel, as the layer does.
  auto toPixels = [&](const std::vector<TPointD>& ring, double half = 0.0) {
    points.clear();
    for (const TPointD& p : ring)
      points.emplace_back(static_cast<int>(p.x + half), static_cast<int>(kHeight - p.y + half));
  };
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const Shape& s : scene.regions) {
      painter.setPen(QPen(scene.penColors[s.style], 0));
      painter.setBrush(scene.brushColors[s.style]);
      if (s.rings.size() == 1) {
        toPixels(s.rings[0]);
        painter.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
        continue;
      }
      QPainterPath path;
      path.setFillRule(Qt::OddEvenFill);
      for (const auto& ring : s.rings) {
        toPixels(ring);
        path.addPolygon(QPolygonF(QPolygon(QList<QPoint>(points.begin(), points.end()))));
        path.closeSubpath();
      }
      painter.drawPath(path);
    }
    painter.setBrush(Qt::NoBrush);
    for (const Shape& s : scene.lines) {
      painter.setPen(QPen(scene.penColors[s.style], 0));
      toPixels(s.rings[0], 0.5);
      painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(LayerDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PlainQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each run's time so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto find = [&](const std::string& prefix) {
    for (auto it = reporter.times.begin(); it != reporter.times.end(); ++it)
      if (it->first.rfind(prefix, 0) == 0) return it;
    return reporter.times.end();
  };
  const auto ours = find("LayerDraw"), plain = find("PlainQPainter");
  if (ours != reporter.times.end() && plain != reporter.times.end() && plain->second > 0)
    std::printf("ratio ours/plain: %.3f\n", ours->second / plain->second);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
  benchmark::Shutdown();
  return 0;
}
