// A view's whole-map drawing over three layers of the drawing scene (regions,
// polylines, and the regions again at half opacity) against the same layers
// drawn straight into one image by the layers' own drawing, the third into an
// image of its own that a plain loop then mixes in at half opacity; and a
// small pan, which only copies from the off-screen bitmap, against a full
// render. The view's off-screen bitmap and the straight image are compared
// pixel for pixel before anything is timed, and that agreement is printed
// first. Then the like-for-like ratios, the view's overhead: view / layers
// drawn straight, timed in pairs, the view's drawing and the straight one
// back to back, which goes first alternating (the median of the pairs'
// ratios; see paired_timing.h): the first drawing in a fresh process, as a
// user meets it on opening a map (the program runs itself again as a child
// that makes the view and its layers untimed and draws once; see
// first_run.h), then the repeated drawing in this process. Then the benchmark
// table, beside it the ratio of its medians, and what a pan costs of a render
// (a share, not a baseline).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/draw_scene.h"
#include "bench/first_run.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/layer.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/drawing/off_screen.h"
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

// Made on first use and freed with the application, whose fonts and
// painters it uses.
std::unique_ptr<SceneView> sceneView;

SceneView& TheView() {
  if (!sceneView) {
    sceneView = std::make_unique<SceneView>();
    qAddPostRoutine([] { sceneView.reset(); });
  }
  return *sceneView;
}

void ViewFullDraw(benchmark::State& state) {
  SceneView& s = TheView();
  for (auto _ : state) {
    s.view->FullReDraw();
    benchmark::DoNotOptimize(s.surface.constBits());
  }
}

// The layers drawn straight by their own drawing: opaque ones into the image,
// a semi-opaque one into a scratch image of the background colour whose
// other pixels are then mixed into the image by the layer's opacity.
struct StraightDrawing {
  explicit StraightDrawing(const polvex::TMapView& view)
      : image(kWidth, kHeight, QImage::Format_RGB32), scratch(kWidth, kHeight, QImage::Format_RGB32),
        canvas(&image), scratchCanvas(&scratch), background(QColor(platform::ColorRefToRgb(view.BGColor()))) {}
  void Draw(polvex::TMapView& view) {
    image.fill(background);
    for (int32_t i = 0; i < view.LayerCount(); ++i) {
      polvex::TLayer& layer = *view.LayerAt(i);
      const int opacity = layer.Param().opacity;
      if (opacity == 255) {
        layer.SetDrawContext(ImageDrawContext(canvas, image));
        layer.Draw();
        continue;
      }
      canvas.Flush();
      scratch.fill(background);
      layer.SetDrawContext(ImageDrawContext(scratchCanvas, scratch));
      layer.Draw();
      scratchCanvas.Flush();
      MixIn(static_cast<uint32_t>(opacity));
    }
    canvas.Flush();
  }
  void MixIn(uint32_t opacity) {
    const QRgb key = background.rgb() & 0xFFFFFFu;
    for (int y = 0; y < kHeight; ++y) {
      const auto* over = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < kWidth; ++x) {
        if ((over[x] & 0xFFFFFFu) == key) continue;
        uint32_t mixed = 0xFF000000u;
        for (int shift : {0, 8, 16})
          mixed |= ((opacity * (over[x] >> shift & 0xFF) + (255 - opacity) * (row[x] >> shift & 0xFF)) / 255) << shift;
        row[x] = mixed;
      }
    }
  }
  QImage image, scratch;
  platform::Canvas canvas, scratchCanvas;
  QColor background;
};

void LayersStraightIntoAnImage(benchmark::State& state) {
  SceneView& s = TheView();
  StraightDrawing straight(*s.view);
  for (auto _ : state) {
    straight.Draw(*s.view);
    benchmark::DoNotOptimize(straight.image.constBits());
  }
  s.view->MarkDirty();
}

bool SidesAgree() {
  SceneView& s = TheView();
  StraightDrawing straight(*s.view);
  straight.Draw(*s.view);
  s.view->MarkDirty();
  s.view->FullReDraw();
  return bench::AgreeOnPixels("the view's off-screen bitmap and the layers drawn straight",
                              polvex::FlushedHideBitmap(*s.view), straight.image);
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

BENCHMARK(ViewFullDraw)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(LayersStraightIntoAnImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(SmallPan)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// One side's first drawing in a fresh child, "view" or "straight".
int RunFirstDrawing(int argc, char** argv, const bench::FirstRunRequest& request) {
  return bench::AnswerFirstRunWithGui<QApplication>(argc, argv, [&]() -> std::optional<double> {
    SceneView& s = TheView();
    if (request.name == "view") return bench::SecondsOf([&] { s.view->FullReDraw(); });
    StraightDrawing straight(*s.view);
    return bench::SecondsOf([&] { straight.Draw(*s.view); });
  });
}

void PrintPairedRatios() {
  bench::PrintLikeForLike("first whole-map drawing in a fresh process, view FullReDraw / layers drawn straight",
                          bench::PairFirstRuns({"view", {}}, {"straight", {}}, 7));
  SceneView& s = TheView();
  StraightDrawing straight(*s.view);
  bench::PrintLikeForLike("repeated whole-map drawing, view FullReDraw / layers drawn straight",
                          bench::TimeCallsInPairs([&] { s.view->FullReDraw(); }, [&] { straight.Draw(*s.view); }, 21));
  s.view->MarkDirty();
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto request = bench::FirstRunAsked(argc, argv)) return RunFirstDrawing(argc, argv, *request);
  // The figures beside compare the medians of 7 interleaved rounds.
  bench::InterleavedArguments args(argc, argv, 7);
  return bench::RunBenchmarksLikeForLikeFirst<QApplication>(
      args.Count(), args.Values(), SidesAgree, PrintPairedRatios, [](const bench::RatioReporter& reporter) {
        bench::PrintBeside(reporter, "repeated whole-map drawing, view FullReDraw / layers drawn straight", "ViewFullDraw",
                           "LayersStraight");
        // Times in each benchmark's own unit: the pan's is scaled to milliseconds.
        const auto pan = reporter.Time("SmallPan"), render = reporter.Time("ViewFullDraw");
        if (pan && render && *render > 0) std::printf("small pan / full render: %.4g\n", *pan / 1000 / *render);
      });
}
