// Drawing objects with a vertex far outside a 200 x 100 surface (a line to
// (1e308, 1e308), a line to (1e8, 0) at one pixel per unit, a region with a
// vertex at 1e300) against a 200-pixel line drawn the same way. Prints each
// case's time over the 200-pixel line's: drawing should cost what is visible.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/draw_scene.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/layer.h"
#include "platform/canvas.h"

namespace {

constexpr int kSurfaceWidth = 200, kSurfaceHeight = 100;

struct Case {
  const char* name;
  int32_t type;
  std::vector<TPointD> ring;
};

const Case kCases[] = {
    {"Line200", polvex::FT_POLYLINE, {{0, 50}, {200, 50}}},
    {"LineTo1e308", polvex::FT_POLYLINE, {{0, 0}, {1e308, 1e308}}},
    {"LineTo1e8", polvex::FT_POLYLINE, {{0, 50}, {1e8, 50}}},
    {"RegionVertexAt1e300", polvex::FT_REGION, {{20, 20}, {1e300, 50}, {20, 80}, {20, 20}}},
};

void DrawFar(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  bench::Scene scene;
  scene.penColors[0] = Qt::black;
  scene.brushColors[0] = Qt::red;
  (c.type == polvex::FT_REGION ? scene.regions : scene.lines).push_back(bench::Shape{{c.ring}, 0});
  int32_t counter = 0;
  auto layer = std::make_unique<polvex::TLayer>(nullptr, "far.tab", counter);
  layer->OpenLay(true);
  bench::AddSceneShapes(*layer, scene, true, true);
  QImage image(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
  platform::Canvas canvas(&image);
  layer->SetDrawContext(bench::ImageDrawContext(canvas, image));
  bench::TimeDrawing(state, image, canvas, [&] { layer->Draw(); });
  state.SetLabel(c.name);
}

BENCHMARK(DrawFar)->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    const auto line = reporter.Time("DrawFar/0");
    for (size_t i = 1; i < std::size(kCases); ++i) {
      const auto far = reporter.Time("DrawFar/" + std::to_string(i));
      if (line && far && *line > 0) std::printf("%s / Line200: %.2f\n", kCases[i].name, *far / *line);
    }
  });
}
