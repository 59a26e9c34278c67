// A view's whole-map drawing over three layers of the drawing scene (regions,
// polylines, and the regions again at half opacity) against the same layers
// drawn straight into one image by the layers' own drawing; and a small pan,
// which only copies from the off-screen bitmap, against a full render.
// Prints both ratios: the view's overhead and what a pan costs of a render.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/draw_scene.h"
#include "kernel/model/layer.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "platform/canvas.h"

namespace {

using namespace bench;

constexpr int kWindowWidth = kWidth / 2, kWindowHeight = kHeight / 2;

// A hostless view on a window half the scene's size: its off-screen bitmap
// is the scene's surface at one pixel per unit.
struct SceneView {
  SceneView() : surface(kWindowWidth, kWindowHeight, QImage::Format_RGB32) {
    surface.fill(Qt::white);
    view = polvex::TMapView::CreateOnImage(&surface, false);
    SetClientRect(*view, 0, 0, kWindowWidth, kWindowHeight);
    const Scene& scene = TheScene();
    AddLayer(scene, true, false);
    AddLayer(scene, false, true);
    AddLayer(scene, true, false).Param().opacity = 128;
    // The window at the centre of the bitmap, which then holds the whole scene.
    view->SetTransform(1.0, -(kWidth - kWindowWidth) / 2.0, kHeight - (kHeight - kWindowHeight) / 2.0);
  }
  polvex::TLayer& AddLayer(const Scene& scene, bool regions, bool lines) {
    const int32_t id = CreateLay(*view, "scene", {0, 0, kWidth, kHeight}, 2, 0, 0, {});
    polvex::TLayer& layer = *view->LayerAt(view->GetLayIndexById(id));
    AddSceneShapes(layer, scene, regions, lines);
    return layer;
  }
  QImage surface;
  std::unique_ptr<polvex::TMapView> view;
};

SceneView& TheView() {
  static SceneView sceneView;
  return sceneView;
}

void ViewFullDraw(benchmark::State& state) {
  SceneView& s = TheView();
  for (auto _ : state) {
    s.view->FullReDraw();
    benchmark::DoNotOptimize(s.surface.constBits());
  }
}

void LayersStraightIntoAnImage(benchmark::State& state) {
  SceneView& s = TheView();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  platform::Canvas canvas(&image);
  const polvex::TLayerDrawContext context = ImageDrawContext(canvas, image);
  for (auto _ : state) {
    image.fill(Qt::white);
    for (int32_t i = 0; i < s.view->LayerCount(); ++i) {
      s.view->LayerAt(i)->SetDrawContext(context);
      s.view->LayerAt(i)->Draw();
    }
    canvas.Flush();
    benchmark::DoNotOptimize(image.constBits());
  }
  s.view->MarkDirty();
}

void SmallPan(benchmark::State& state) {
  SceneView& s = TheView();
  s.view->FullReDraw();
  const double x0 = s.view->Transform().x0, y0 = s.view->Transform().y0;
  int step = 0;
  for (auto _ : state) {
    // Three pixels to and fro: always within the off-screen bitmap.
    s.view->SetTransform(1.0, x0 + (++step % 2 ? 3.0 : 0.0), y0);
    s.view->FullDraw();
    benchmark::DoNotOptimize(s.surface.constBits());
  }
}

BENCHMARK(ViewFullDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LayersStraightIntoAnImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SmallPan)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime() * UnitScale(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  // Seconds of the first run whose name starts with prefix; 0 when none ran.
  double Seconds(const std::string& prefix) const {
    for (const auto& [name, seconds] : times)
      if (name.rfind(prefix, 0) == 0) return seconds;
    return 0.0;
  }

 private:
  static double UnitScale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-9;
      case benchmark::kMicrosecond: return 1e-6;
      case benchmark::kMillisecond: return 1e-3;
      default: return 1.0;
    }
  }
  std::map<std::string, double> times;
};

void PrintRatio(const char* what, double ours, double baseline) {
  if (ours > 0 && baseline > 0) std::printf("%s: %.4g\n", what, ours / baseline);
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double render = reporter.Seconds("ViewFullDraw");
  PrintRatio("ratio view FullDraw / layers drawn straight", render, reporter.Seconds("LayersStraight"));
  PrintRatio("ratio small pan / full render", reporter.Seconds("SmallPan"), render);
  benchmark::Shutdown();
  return 0;
}
