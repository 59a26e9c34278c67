// One move step of an edit outline (the outline erased and drawn again one
// pixel further) for 20 000 selected polylines of 10 vertices on a 2000 x 1600
// window image, against the same polylines drawn by a plain QPainter loop with
// a cosmetic pen dotted every second pixel in XOR mode, once where they were and once a pixel
// further. Before timing, one step of each is checked to invert the same
// number of pixels (within a hundredth: the two dot rasterisers part at
// joints) and to leave the same picture behind when drawn twice in place;
// those agreements are printed first. Then the like-for-like ratio outline /
// painter from steps in pairs, a batch of the outline's and one of the
// painter's back to back, which goes first alternating (the median of the
// pairs' ratios; see paired_timing.h); then the benchmark table, and beside it
// the ratio of its medians.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <random>
#include <vector>

#include "bench/agreement.h"
#include "bench/paired_timing.h"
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

std::vector<std::vector<QPoint>> PainterLines() {
  std::vector<std::vector<QPoint>> lines;
  for (const auto& line : Polylines()) {
    std::vector<QPoint>& points = lines.emplace_back();
    for (const polvex::TPointI& p : line) points.push_back({p.x, p.y});
  }
  return lines;
}

// Inverts the dots of the lines at each shift in turn: a step from one shift
// to another erases them where they were and draws them where they go.
void PainterXor(QImage& image, const std::vector<std::vector<QPoint>>& lines, std::initializer_list<int> shifts) {
  // Every second pixel, as the outline's dots.
  QPen pen(Qt::white, 0);
  pen.setCosmetic(true);
  pen.setDashPattern({1, 1});
  QPainter painter(&image);
  painter.setPen(pen);
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (const int shift : shifts) {
    painter.setTransform(QTransform::fromTranslate(shift, shift));
    for (const auto& points : lines) painter.drawPolyline(points.data(), static_cast<int>(points.size()));
  }
}

// The outline shown on a window image, moved a pixel to and fro a step at a time.
struct OutlineSide {
  OutlineSide() {
    outline.SetPaths(Polylines());
    outline.Show(&image, {0, 0}, {0, 0});
  }
  void Step() {
    shift = 1 - shift;
    outline.Show(&image, {0, 0}, {shift, shift});
    benchmark::DoNotOptimize(image.constBits());
  }
  QImage image = WindowImage();
  polvex::TEditOutline outline;
  int shift = 0;
};

// The painter's lines inverted on a window image, moved the same way.
struct PainterSide {
  PainterSide() { PainterXor(image, lines, {0}); }
  void Step() {
    PainterXor(image, lines, {shift, 1 - shift});
    shift = 1 - shift;
    benchmark::DoNotOptimize(image.constBits());
  }
  QImage image = WindowImage();
  const std::vector<std::vector<QPoint>> lines = PainterLines();
  int shift = 0;
};

void Outline(benchmark::State& state) {
  OutlineSide side;
  for (auto _ : state) side.Step();
}

void Painter(benchmark::State& state) {
  PainterSide side;
  for (auto _ : state) side.Step();
}

// Two steps a batch, so that each side ends where it began.
void PrintPairedRatio() {
  OutlineSide outline;
  PainterSide painter;
  bench::PrintLikeForLike("one move step, outline / painter",
                          bench::TimeCallsInPairs([&] { outline.Step(); }, [&] { painter.Step(); }, 31, 2), 2);
}

bool SidesAgree() {
  const QImage window = WindowImage();
  // Shown at 0, then one step to 1: what each side leaves inverted.
  QImage ours = window, plain = window;
  polvex::TEditOutline outline;
  outline.SetPaths(Polylines());
  outline.Show(&ours, {0, 0}, {0, 0});
  outline.Show(&ours, {0, 0}, {1, 1});
  const std::vector<std::vector<QPoint>> lines = PainterLines();
  PainterXor(plain, lines, {0});
  PainterXor(plain, lines, {0, 1});
  const long long a = bench::DifferingPixels(ours, window), b = bench::DifferingPixels(plain, window);
  bool agreed = bench::Agree("one step inverts " + std::to_string(a) + " and " + std::to_string(b) + " pixels",
                             std::llabs(a - b) * 100 <= std::max(a, b), "more than a hundredth apart");
  // Erased again, both leave the window image as it was.
  outline.Erase(&ours, {0, 0});
  PainterXor(plain, lines, {1});
  agreed &= bench::AgreeOnPixels("erased, the window image as it was", ours, window);
  agreed &= bench::AgreeOnPixels("erased by the painter, the window image as it was", plain, window);
  return agreed;
}

}  // namespace

BENCHMARK(Outline)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Painter)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  return bench::RunBenchmarksLikeForLikeFirst(argc, argv, SidesAgree, PrintPairedRatio,
                                              [](const bench::RatioReporter& reporter) {
    bench::PrintBeside(reporter, "one move step, outline / painter", "Outline", "Painter");
  });
}
