// One layer of 100 000 regions (10-30 vertices, every fifth with a hole) and
// 100 000 polylines over a 2000 x 1600 off-screen bitmap: TLayer::Draw against
// the same shapes drawn by a plain QPainter loop with the same pens and brushes.
// Prints the time ratio (ours / plain) and the peak memory of the run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/draw_scene.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/layer.h"
#include "platform/canvas.h"

namespace {

using namespace bench;

// The layer's own drawing into its image.
struct LayerSide : LayerOnImage {
  LayerSide() : LayerOnImage(kWidth, kHeight, [](int32_t& counter) { return BuildLayer(TheScene(), counter); }) {}
};

// The same shapes by a plain QPainter loop with the same pens and brushes.
struct PlainSide {
  PlainSide() : image(kWidth, kHeight, QImage::Format_RGB32) {}
  // Areas convert by truncation, lines round to the nearest pixel, as the layer does.
  void ToPixels(const std::vector<TPointD>& ring, double half = 0.0) {
    points.clear();
    for (const TPointD& p : ring) points.emplace_back(static_cast<int>(p.x + half), static_cast<int>(kHeight - p.y + half));
  }
  void Draw() {
    const Scene& scene = TheScene();
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const Shape& s : scene.regions) {
      painter.setPen(QPen(scene.penColors[s.style], 0));
      painter.setBrush(scene.brushColors[s.style]);
      if (s.rings.size() == 1) {
        ToPixels(s.rings[0]);
        painter.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
        continue;
      }
      QPainterPath path;
      path.setFillRule(Qt::OddEvenFill);
      for (const auto& ring : s.rings) {
        ToPixels(ring);
        path.addPolygon(QPolygonF(QPolygon(QList<QPoint>(points.begin(), points.end()))));
        path.closeSubpath();
      }
      painter.drawPath(path);
    }
    painter.setBrush(Qt::NoBrush);
    for (const Shape& s : scene.lines) {
      painter.setPen(QPen(scene.penColors[s.style], 0));
      ToPixels(s.rings[0], 0.5);
      painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
  }
  QImage image;
  std::vector<QPoint> points;
};

void LayerDraw(benchmark::State& state) {
  LayerSide side;
  for (auto _ : state) {
    side.Draw();
    benchmark::DoNotOptimize(side.image.constBits());
  }
}

void PlainQPainter(benchmark::State& state) {
  PlainSide side;
  for (auto _ : state) {
    side.Draw();
    benchmark::DoNotOptimize(side.image.constBits());
  }
}

bool SidesAgree() {
  LayerSide ours;
  PlainSide plain;
  ours.Draw();
  plain.Draw();
  // The layer's thin lines and polygon edges fall on other pixels than QPainter's here and there.
  return bench::AgreeOnColourCounts("the layer and the plain loop", ours.image, plain.image, 0.01);
}

BENCHMARK(LayerDraw)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PlainQPainter)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, SidesAgree, [](const bench::RatioReporter& reporter) {
    const auto ours = reporter.Time("LayerDraw"), plain = reporter.Time("PlainQPainter");
    if (ours && plain && *plain > 0) std::printf("ratio ours/plain: %.3f\n", *ours / *plain);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
  });
}
