// 100 000 sheet symbols into a 2000 x 1600 off-screen bitmap: their pictures
// copied as samples (DrawDIBSmp) against QPainter::drawImage of the same
// pictures, transparent where the samples are, at the same points. The two
// pictures are compared pixel for pixel before timing, and that agreement is
// printed first. Then the like-for-like ratio (ours / plain), from drawings
// in pairs, ours and the plain one back to back, which goes first alternating
// (the median of the pairs' ratios; see paired_timing.h); then the benchmark
// table, and beside it the ratio of its medians.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/patterns/dib_sample.h"
#include "kernel/model/styles/style_records.h"
#include "kernel/model/symbols/symbol_picture.h"

namespace {

constexpr int kWidth = 2000, kHeight = 1600, kSymbols = 100000, kCodes = 32;

struct Placed {
  int picture, x, y;  // the top-left corner
};

// The library's sheet; a drawn stand-in of filled and outlined squares when it has none.
QImage SymbolSheet() {
  QImage sheet = polvex::SymbolSourcesOf(nullptr).sheet;
  if (!sheet.isNull()) return sheet;
  sheet = QImage(200, 125, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (int n = 1; n <= kCodes; ++n) {
    const int side = 6 + n % 12;
    painter.setPen(Qt::black);
    painter.setBrush(n % 2 ? QColor(Qt::red) : QColor(Qt::black));
    painter.drawRect((n % 8) * 25 + 2, (n / 8) * 25 + 2, side, side);
  }
  return sheet;
}

struct Scene {
  std::vector<polvex::TDIBSmp> samples;
  std::vector<QImage> pictures;  // the same, premultiplied with key pixels clear
  std::vector<Placed> placed;
};

const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    polvex::TSymbolBitmapContext context;
    context.sources.sheet = SymbolSheet();
    for (int code = 0; code < kCodes; ++code) {
      polvex::TIdSymb symbol;
      symbol.name = polvex::kMapInfoSymbolSetName;
      symbol.number = code;
      symbol.size = 16;
      symbol.color = 0x0000A0FF;
      const polvex::TSymbolBitmap bitmap = polvex::CreateSymbolBitmap(symbol, context);
      if (!bitmap) continue;
      polvex::TDIBSmp sample(*bitmap);
      QImage picture(sample.width, sample.height, QImage::Format_ARGB32_Premultiplied);
      for (int y = 0; y < sample.height; ++y)
        for (int x = 0; x < sample.width; ++x)
          picture.setPixel(x, y, sample.IsKey(sample.At(x, y)) ? 0u : 0xFF000000u | sample.At(x, y));
      s.samples.push_back(std::move(sample));
      s.pictures.push_back(std::move(picture));
    }
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1);
    const int count = static_cast<int>(s.samples.size());
    for (int i = 0; i < kSymbols; ++i) {
      const polvex::TDIBSmp& sample = s.samples[static_cast<size_t>(i % count)];
      s.placed.push_back({i % count, x(rng) - sample.width / 2, y(rng) - sample.height / 2});
    }
    return s;
  }();
  return scene;
}

void DrawSamples(QImage& image) {
  const Scene& scene = TheScene();
  image.fill(Qt::white);
  for (const Placed& p : scene.placed) polvex::DrawDIBSmp(scene.samples[static_cast<size_t>(p.picture)], p.x, p.y, image);
}

void DrawPictures(QImage& image) {
  const Scene& scene = TheScene();
  image.fill(Qt::white);
  QPainter painter(&image);
  for (const Placed& p : scene.placed) painter.drawImage(p.x, p.y, scene.pictures[static_cast<size_t>(p.picture)]);
}

void SampleCopies(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    DrawSamples(image);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void PlainDrawImage(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    DrawPictures(image);
    benchmark::DoNotOptimize(image.constBits());
  }
}

bool SidesAgree() {
  QImage ours(kWidth, kHeight, QImage::Format_RGB32), plain(kWidth, kHeight, QImage::Format_RGB32);
  DrawSamples(ours);
  DrawPictures(plain);
  return bench::AgreeOnPixels(std::to_string(kSymbols) + " symbols copied and drawn", ours, plain);
}

BENCHMARK(SampleCopies)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PlainDrawImage)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

void PrintPairedRatio() {
  QImage ours(kWidth, kHeight, QImage::Format_RGB32), plain(kWidth, kHeight, QImage::Format_RGB32);
  bench::PrintLikeForLike("sheet symbols, ours / plain",
                          bench::TimeCallsInPairs([&] { DrawSamples(ours); }, [&] { DrawPictures(plain); }, 31));
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarksLikeForLikeFirst(argc, argv, SidesAgree, PrintPairedRatio,
                                              [](const bench::RatioReporter& reporter) {
    bench::PrintBeside(reporter, "sheet symbols, ours / plain", "SampleCopies", "PlainDrawImage");
  });
}
