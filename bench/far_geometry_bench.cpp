// Drawing objects with a vertex far outside a 200 x 100 surface (a line to
// (1e308, 1e308), a line to (1e8, 0) at one pixel per unit, a region with a
// vertex at 1e300): drawing should cost what is visible. Before timing, each
// far object is checked to draw the very pixels of a near twin that ends at
// or just beyond the surface's edge, and those agreements are printed first.
// Then the like-for-like ratio of each far object to its near twin, which
// inks the same pixels, from batches of drawings in pairs, the far object's
// and the twin's back to back, which goes first alternating (the median of
// the pairs' ratios; see paired_timing.h); then the benchmark table, and
// beside it each case's time over a 200-pixel line drawn the same way.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/draw_scene.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/layer.h"
#include "platform/canvas.h"

namespace {

constexpr int kSurfaceWidth = 200, kSurfaceHeight = 100;

struct Case {
  const char* name;
  int32_t type;
  std::vector<TPointD> ring;
  std::vector<TPointD> nearTwin;  // what the surface shows of it, drawn from near vertices
};

const Case kCases[] = {
    {"Line200", polvex::FT_POLYLINE, {{0, 50}, {200, 50}}, {{0, 50}, {200, 50}}},
    {"LineTo1e308", polvex::FT_POLYLINE, {{0, 0}, {1e308, 1e308}}, {{0, 0}, {400, 400}}},
    {"LineTo1e8", polvex::FT_POLYLINE, {{0, 50}, {1e8, 50}}, {{0, 50}, {400, 50}}},
    {"RegionVertexAt1e300", polvex::FT_REGION, {{20, 20}, {1e300, 50}, {20, 80}, {20, 20}},
     {{20, 20}, {400, 20}, {400, 80}, {20, 80}, {20, 20}}},
};

// A layer of one object of the case's type.
std::unique_ptr<polvex::TLayer> OneObjectLayer(int32_t type, const std::vector<TPointD>& ring, int32_t& counter) {
  bench::Scene scene;
  scene.penColors[0] = Qt::black;
  scene.brushColors[0] = Qt::red;
  (type == polvex::FT_REGION ? scene.regions : scene.lines).push_back(bench::Shape{{ring}, 0});
  auto layer = std::make_unique<polvex::TLayer>(nullptr, "far.tab", counter);
  layer->OpenLay(true);
  bench::AddSceneShapes(*layer, scene, true, true);
  return layer;
}

struct OneObject : bench::LayerOnImage {
  OneObject(int32_t type, const std::vector<TPointD>& ring)
      : LayerOnImage(kSurfaceWidth, kSurfaceHeight,
                     [&](int32_t& counter) { return OneObjectLayer(type, ring, counter); }) {}
};

void DrawFar(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  OneObject object(c.type, c.ring);
  for (auto _ : state) {
    object.Draw();
    benchmark::DoNotOptimize(object.image.constBits());
  }
  state.SetLabel(c.name);
}

bool SidesAgree() {
  bool agreed = true;
  for (const Case& c : kCases) {
    OneObject far(c.type, c.ring), near(c.type, c.nearTwin);
    far.Draw();
    near.Draw();
    QImage blank(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const long long inked = bench::DifferingPixels(near.image, blank);
    agreed &= inked > 0 && bench::AgreeOnPixels(std::string(c.name) + " and its near twin, " + std::to_string(inked) +
                                                     " pixels inked",
                                                 far.image, near.image);
  }
  return agreed;
}

BENCHMARK(DrawFar)
    ->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Each far object against its near twin; a drawing takes microseconds, so
// each side's time in a pair is that of a batch of drawings.
void PrintPairedRatios() {
  constexpr int kBatch = 200;
  for (size_t i = 1; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    OneObject far(c.type, c.ring), near(c.type, c.nearTwin);
    bench::PrintLikeForLike(std::string(c.name) + " / its near twin",
                            bench::TimeCallsInPairs([&] { far.Draw(); }, [&] { near.Draw(); }, 31, kBatch), kBatch);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarksLikeForLikeFirst(argc, argv, SidesAgree, PrintPairedRatios,
                                              [](const bench::RatioReporter& reporter) {
    for (size_t i = 1; i < std::size(kCases); ++i)
      bench::PrintBeside(reporter, std::string(kCases[i].name) + " / Line200", "DrawFar/" + std::to_string(i),
                         "DrawFar/0");
  });
}
