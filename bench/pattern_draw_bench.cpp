// 100 000 polylines of 10 to 30 vertices drawn by the line-pattern rasteriser
// into a 2000 x 1600 bitmap: a one-row dash at width 1 and a three-row double
// line at width 3 (nine rows), each against a plain QPainter loop whose pen is
// as wide as the pattern has rows and dashed with the same period, its dash as
// long as the pattern's share of drawn cells. QPainter cannot draw the
// pattern's picture, so before timing the two sides are checked to ink the
// same number of pixels (within a tenth) on a few of the lines, and those
// agreements are printed first. Then both like-for-like ratios (ours / plain)
// from drawings in pairs, ours and the plain loop's back to back, which goes
// first alternating (the median of the pairs' ratios; see paired_timing.h);
// then the benchmark table, and beside it the ratios of its medians.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/paired_timing.h"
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
};
const Style kStyles[] = {{5, 1}, {55, 3}};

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

std::unique_ptr<polvex::TPenPattern> PatternOf(const Style& style) {
  return polvex::CreatePenPattern(polvex::PatternSheetsOf(nullptr).penStyle, 0x000080, style.pattern, style.width);
}

// The plain pen for a pattern: as wide as its rows, flat ends, dashed with the
// pattern's period, the dash the share of the body's cells that are drawn.
QPen PlainPen(const polvex::TPenPattern& pattern) {
  int drawn = 0;
  for (int32_t row = 0; row < pattern.Rows(); ++row)
    for (int32_t column = 0; column < pattern.Period(); ++column) drawn += pattern.body.Drawn(row, column);
  const qreal period = pattern.Period();
  const qreal dash = std::clamp(period * drawn / (pattern.Rows() * period), 1.0, period - 1);
  QPen pen(QColor(128, 0, 0));
  pen.setCapStyle(Qt::FlatCap);
  if (pattern.Rows() == 1) {
    pen.setCosmetic(true);
    pen.setWidth(0);
    pen.setDashPattern({dash, period - dash});
  } else {
    // Dashes of a wide pen are measured in pen widths.
    pen.setWidth(pattern.Rows());
    pen.setDashPattern({dash / pattern.Rows(), (period - dash) / pattern.Rows()});
  }
  return pen;
}

// The first `count` lines (all of them by default).
void DrawOurs(QImage& image, polvex::TPatternRaster& raster, const polvex::TPenPattern& pattern, int count = kLines) {
  image.fill(Qt::white);
  const polvex::TPatternSurface surface{&image, kWidth, kHeight, 0};
  for (int i = 0; i < count; ++i)
    polvex::DrawPatternPolyline(raster, surface, Lines()[static_cast<size_t>(i)], &pattern);
}

void DrawPlain(QImage& image, const QPen& pen, int count = kLines) {
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(pen);
  for (int i = 0; i < count; ++i) {
    const Polyline& line = Lines()[static_cast<size_t>(i)];
    painter.drawPolyline(line.data(), static_cast<int>(line.size()));
  }
}

long long Inked(const QImage& image) {
  long long inked = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) inked += (row[x] & 0xFFFFFFu) != 0xFFFFFFu;
  }
  return inked;
}

void PatternRasteriser(benchmark::State& state) {
  const auto pattern = PatternOf(kStyles[state.range(0)]);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  polvex::TPatternRaster raster;
  for (auto _ : state) {
    DrawOurs(image, raster, *pattern);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void PlainQPainter(benchmark::State& state) {
  const QPen pen = PlainPen(*PatternOf(kStyles[state.range(0)]));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    DrawPlain(image, pen);
    benchmark::DoNotOptimize(image.constBits());
  }
}

bool SidesAgree() {
  bool agreed = true;
  for (const Style& style : kStyles) {
    const auto pattern = PatternOf(style);
    const std::string what = "style " + std::to_string(style.pattern) + " at width " + std::to_string(style.width);
    if (!pattern || pattern->Period() != polvex::PenPatternPeriod(style.pattern) * style.width) {
      agreed &= bench::Agree(what, false, "no pattern of the expected period");
      continue;
    }
    QImage ours(kWidth, kHeight, QImage::Format_RGB32), plain(kWidth, kHeight, QImage::Format_RGB32);
    polvex::TPatternRaster raster;
    // The whole set covers the bitmap many times over; a few lines show the ink of each.
    constexpr int kCheckedLines = 500;
    DrawOurs(ours, raster, *pattern, kCheckedLines);
    DrawPlain(plain, PlainPen(*pattern), kCheckedLines);
    const long long a = Inked(ours), b = Inked(plain);
    const std::string counts = std::to_string(kCheckedLines) + " lines ink " + std::to_string(a) + " and " +
                               std::to_string(b) + " pixels, " + std::to_string(pattern->Rows()) + " rows each";
    agreed &= bench::Agree(what + ": " + counts, std::llabs(a - b) * 10 <= std::max(a, b), "more than a tenth apart");
  }
  return agreed;
}

BENCHMARK(PatternRasteriser)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(PlainQPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5);

const char* StyleName(size_t style) { return style == 0 ? "one-row dash, width 1" : "three-row style, width 3"; }

void PrintPairedRatios() {
  for (size_t style = 0; style < std::size(kStyles); ++style) {
    const auto pattern = PatternOf(kStyles[style]);
    const QPen pen = PlainPen(*pattern);
    QImage ours(kWidth, kHeight, QImage::Format_RGB32), plain(kWidth, kHeight, QImage::Format_RGB32);
    polvex::TPatternRaster raster;
    bench::PrintLikeForLike(std::string("ours / plain, ") + StyleName(style),
                            bench::TimeCallsInPairs([&] { DrawOurs(ours, raster, *pattern); },
                                                    [&] { DrawPlain(plain, pen); }, 9));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The figures beside compare the medians of 9 interleaved rounds.
  bench::InterleavedArguments args(argc, argv, 9);
  return bench::RunBenchmarksLikeForLikeFirst(args.Count(), args.Values(), SidesAgree, PrintPairedRatios,
                                              [](const bench::RatioReporter& reporter) {
    for (size_t style = 0; style < std::size(kStyles); ++style)
      bench::PrintBeside(reporter, std::string("ours / plain, ") + StyleName(style),
                         "PatternRasteriser/" + std::to_string(style), "PlainQPainter/" + std::to_string(style));
  });
}
