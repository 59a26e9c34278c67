// One move step of an edit outline (the outline erased and drawn again one
// pixel further) for 20 000 selected polylines of 10 vertices on a 2000 x 1600
// window image, against the same polylines drawn twice by a plain QPainter loop
// with a dotted cosmetic pen in XOR mode. Prints the ratio outline / painter.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>

#include <cstdio>
#include <random>
#include <vector>

#include "bench/ratio_reporter.h"
#include "kernel/view/editing/edit_outline.h"

namespace {

constexpr int kWidth = 2000;
constexpr int kHeight = 1600;
constexpr int kLines = 20000;
constexpr int kVertices = 10;

std::vector<std::vector<polvex::TPointI>> Polylines() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), step(-40, 40);
  std::vector<std::vector<polvex::TPointI>> lines(kLines);
  for (auto& line : lines) {
    polvex::TPointI p{x(random), y(random)};
    for (int i = 0; i < kVertices; ++i) {
      line.push_back(p);
      p = {p.x + step(random), p.y + step(random)};
    }
  }
  return lines;
}

QImage WindowImage() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(0xFFE0F0D0);
  return image;
}

void Outline(benchmark::State& state) {
  QImage image = WindowImage();
  polvex::TEditOutline outline;
  outline.SetPaths(Polylines());
  int shift = 0;
  outline.Show(&image, {0, 0}, {0, 0});
  for (auto _ : state) {
    shift = 1 - shift;
    outline.Show(&image, {0, 0}, {shift, shift});
    benchmark::DoNotOptimize(image.constBits());
  }
}

void Painter(benchmark::State& state) {
  QImage image = WindowImage();
  std::vector<std::vector<QPoint>> lines;
  for (const auto& line : Polylines()) {
    std::vector<QPoint>& points = lines.emplace_back();
    for (const polvex::TPointI& p : line) points.push_back({p.x, p.y});
  }
  QPen pen(Qt::white, 0, Qt::DotLine);
  pen.setCosmetic(true);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setPen(pen);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& points : lines) painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

}  // namespace

BENCHMARK(Outline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Painter)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    const auto outline = reporter.Time("Outline"), painter = reporter.Time("Painter");
    if (outline && painter && *painter > 0) std::printf("outline / painter: %.3f\n", *outline / *painter);
  });
}
