// 100 000 polylines of 10 to 30 vertices drawn by the line-pattern rasteriser
// into a 2000 x 1600 bitmap: a one-row dash at width 1 and a three-row double
// line at width 3 (nine rows), each against a plain QPainter loop with a
// cosmetic pen whose dash pattern has the same period. Prints both ratios
// (ours / plain).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "kernel/model/patterns/pattern_raster.h"
#include "kernel/model/patterns/pattern_sheets.h"
#include "kernel/model/patterns/pen_pattern.h"
#include "kernel/model/patterns/pen_period_table.h"

namespace {

constexpr int kWidth = 2000, kHeight = 1600, kLines = 100000;

// Line styles of the committed sheet: 5 is an 8-on, 4-off dash; 55 a double line with ties.
struct Style {
  int32_t pattern;
  int32_t width;
  QList<qreal> dashes;  // the plain pen's dash and gap, summing to the style's period
};
const Style kStyles[] = {{5, 1, {8, 4}}, {55, 3, {6, 6}}};

using Polyline = std::vector<QPoint>;

const std::vector<Polyline>& Lines() {
  static const std::vector<Polyline> lines = [] {
    std::vector<Polyline> out;
    std::mt19937 rng(4321);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), step(-20, 20), vertices(10, 30);
    for (int i = 0; i < kLines; ++i) {
      Polyline line{{x(rng), y(rng)}};
      const int n = vertices(rng);
      for (int v = 1; v < n; ++v) line.push_back(line.back() + QPoint(step(rng), step(rng)));
      out.push_back(std::move(line));
    }
    return out;
  }();
  return lines;
}

void PatternRasteriser(benchmark::State& state) {
  const Style& style = kStyles[state.range(0)];
  const auto pattern = polvex::CreatePenPattern(polvex::PatternSheetsOf(nullptr).penStyle, 0x000080,
                                                style.pattern, style.width);
  if (!pattern || pattern->Period() != polvex::PenPatternPeriod(style.pattern) * style.width) {
    state.SkipWithError("the sheet's style has another period than the plain pen's");
    return;
  }
  const std::vector<Polyline>& lines = Lines();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  polvex::TPatternRaster raster;
  const polvex::TPatternSurface surface{&image, kWidth, kHeight, 0};
  for (auto _ : state) {
    image.fill(Qt::white);
    for (const Polyline& line : lines) polvex::DrawPatternPolyline(raster, surface, line, pattern.get());
    benchmark::DoNotOptimize(image.constBits());
  }
}

void PlainQPainter(benchmark::State& state) {
  const Style& style = kStyles[state.range(0)];
  const std::vector<Polyline>& lines = Lines();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPen pen(QColor(128, 0, 0));
  pen.setCosmetic(true);
  pen.setWidth(0);
  pen.setDashPattern(style.dashes);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(pen);
    for (const Polyline& line : lines) painter.drawPolyline(line.data(), static_cast<int>(line.size()));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(PatternRasteriser)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PlainQPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    for (const char* arg : {"0", "1"}) {
      const auto ours = reporter.Time(std::string("PatternRasteriser/") + arg);
      const auto plain = reporter.Time(std::string("PlainQPainter/") + arg);
      if (ours && plain && *plain > 0)
        std::printf("ratio ours/plain, %s: %.3f\n", *arg == '0' ? "one-row dash, width 1" : "three-row style, width 3",
                    *ours / *plain);
    }
  });
}
