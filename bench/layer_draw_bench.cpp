// One layer of 100 000 regions (10-30 vertices, every fifth with a hole) and
// 100 000 polylines over a 2000 x 1600 off-screen bitmap: TLayer::Draw against
// the same shapes drawn by a plain QPainter loop with the same pens and brushes.
// Prints first the agreement of the two pictures, then the like-for-like time
// ratios (ours / plain), timed in pairs, ours and the plain loop's back to
// back, which goes first alternating (the median of the pairs' ratios; see
// paired_timing.h): the first drawing in a fresh process, as a user meets it
// (the program runs itself again as a child that builds one side's shapes
// untimed and draws them once; see first_run.h), then the repeated drawing in
// this process. Then the benchmark table, beside it the ratio of its medians,
// and the peak memory of the run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/draw_scene.h"
#include "bench/first_run.h"
#include "bench/paired_timing.h"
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

// One side's first drawing in a fresh child, "ours" or "plain": the shapes
// made ready untimed, then drawn once.
int RunFirstDrawing(int argc, char** argv, const bench::FirstRunRequest& request) {
  return bench::AnswerFirstRunWithGui(argc, argv, [&]() -> std::optional<double> {
    TheScene();
    if (request.name == "ours") {
      LayerSide side;
      return bench::SecondsOf([&] { side.Draw(); });
    }
    PlainSide side;
    return bench::SecondsOf([&] { side.Draw(); });
  });
}

void PrintPairedRatios() {
  bench::PrintLikeForLike("first layer drawing in a fresh process, ours / plain",
                          bench::PairFirstRuns({"ours", {}}, {"plain", {}}, 7));
  LayerSide ours;
  PlainSide plain;
  bench::PrintLikeForLike("repeated layer drawing, ours / plain",
                          bench::TimeCallsInPairs([&] { ours.Draw(); }, [&] { plain.Draw(); }, 15));
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto request = bench::FirstRunAsked(argc, argv)) return RunFirstDrawing(argc, argv, *request);
  return bench::RunBenchmarksLikeForLikeFirst(argc, argv, SidesAgree, PrintPairedRatios,
                                              [](const bench::RatioReporter& reporter) {
    bench::PrintBeside(reporter, "repeated layer drawing, ours / plain", "LayerDraw", "PlainQPainter");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
  });
}
