#pragma once
// The drawing benchmarks' scene: 100 000 regions (10-30 vertices, every fifth
// with a hole) and 100 000 polylines scattered over a 2000 x 1600 surface at
// one pixel per map unit, in eight pen and brush styles, and the layer that
// holds them.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "kernel/model/layer.h"
#include "kernel/model/styles/style_registry.h"
#include "platform/canvas.h"

namespace bench {

inline constexpr int kWidth = 2000, kHeight = 1600;
inline constexpr int kRegions = 100000, kLines = 100000;
inline constexpr int kStyles = 8;

struct Shape {
  std::vector<std::vector<TPointD>> rings;  // map units; y grows upwards
  int style;
};

struct Scene {
  std::vector<Shape> regions, lines;
  QColor penColors[kStyles], brushColors[kStyles];
};

inline TPointD Around(std::mt19937& rng, double cx, double cy, double r, double angle) {
  std::uniform_real_distribution<double> wobble(0.6, 1.0);
  const double d = r * wobble(rng);
  return {cx + d * std::cos(angle), cy + d * std::sin(angle)};
}

inline const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), radius(4, 30);
    std::uniform_int_distribution<int> vertices(10, 30);
    for (int i = 0; i < kStyles; ++i) {
      s.penColors[i] = QColor::fromHsv(i * 45, 255, 120);
      s.brushColors[i] = QColor::fromHsv(i * 45, 120, 240);
    }
    for (int i = 0; i < kRegions; ++i) {
      Shape shape{{}, i % kStyles};
      const double cx = x(rng), cy = y(rng), r = radius(rng);
      const int n = vertices(rng);
      std::vector<TPointD> outer;
      for (int v = 0; v < n; ++v) outer.push_back(Around(rng, cx, cy, r, 2 * std::numbers::pi * v / n));
      outer.push_back(outer.front());
      shape.rings.push_back(std::move(outer));
      if (i % 5 == 0) {
        std::vector<TPointD> hole;
        for (int v = 0; v < 6; ++v) hole.push_back(Around(rng, cx, cy, r * 0.4, 2 * std::numbers::pi * v / 6));
        hole.push_back(hole.front());
        shape.rings.push_back(std::move(hole));
      }
      s.regions.push_back(std::move(shape));
    }
    std::uniform_real_distribution<double> step(-12, 12);
    for (int i = 0; i < kLines; ++i) {
      Shape shape{{{}}, i % kStyles};
      double px = x(rng), py = y(rng);
      const int n = vertices(rng);
      for (int v = 0; v < n; ++v) {
        shape.rings[0].push_back({px, py});
        px += step(rng);
        py += step(rng);
      }
      s.lines.push_back(std::move(shape));
    }
    return s;
  }();
  return scene;
}

inline uint32_t ColorRef(const QColor& c) { return static_cast<uint32_t>(c.red() | c.green() << 8 | c.blue() << 16); }

// Adds the scene's regions and/or polylines to an open layer with the scene's styles.
inline void AddSceneShapes(polvex::TLayer& target, const Scene& scene, bool regions, bool lines) {
  polvex::TLayer* layer = &target;
  int32_t pens[kStyles], brushes[kStyles];
  for (int i = 0; i < kStyles; ++i) {
    pens[i] = AddPen(*layer, ColorRef(scene.penColors[i]), 2, 1);
    brushes[i] = AddBrush(*layer, ColorRef(scene.brushColors[i]), 0xFFFFFF, 0, 0);
  }
  auto add = [&](const Shape& shape, int32_t type) {
    auto object = std::make_unique<polvex::TFeatureM>();
    layer->InitNewFeature(*object);
    object->type = type;
    object->box = polvex::EmptyRectD();
    for (size_t r = 0; r < shape.rings.size(); ++r) {
      polvex::TPartM part;
      part.points = shape.rings[r];
      part.hole = r > 0 ? 1 : 0;
      for (const TPointD& p : part.points) polvex::WidenRectD(part.box, p.x, p.y);
      polvex::WidenRectD(object->box, part.box);
      object->parts.push_back(std::move(part));
    }
    object->pen = pens[shape.style];
    object->brush = brushes[shape.style];
    SetOwnDrawStyle(*layer, *object);
    layer->AppendObject(std::move(object));
  };
  if (regions)
    for (const Shape& s : scene.regions) add(s, polvex::FT_REGION);
  if (lines)
    for (const Shape& s : scene.lines) add(s, polvex::FT_POLYLINE);
  layer->Param().drawByClass = 0;
  layer->Param().selectedLast = 0;
}

// A drawing pass straight into the whole image, at one pixel per map unit.
inline polvex::TLayerDrawContext ImageDrawContext(platform::Canvas& canvas, QImage& image) {
  polvex::TLayerDrawContext context;
  context.canvas = &canvas;
  context.pixels = &image;
  context.transform.k = 1;
  context.transform.y0 = image.height();
  context.surfaceWidth = image.width();
  context.surfaceHeight = image.height();
  context.clientRect = {0, 0, image.width(), image.height()};
  return context;
}

// Times one drawing pass per iteration on a white image.
template <typename Pass>
void TimeDrawing(benchmark::State& state, QImage& image, platform::Canvas& canvas, Pass&& pass) {
  for (auto _ : state) {
    image.fill(Qt::white);
    pass();
    canvas.Flush();
    benchmark::DoNotOptimize(image.constBits());
  }
}

// A layer that draws into an image of its own, at one pixel per map unit.
struct LayerOnImage {
  // makeLayer(counter) gives the layer, its ids taken from the counter kept here.
  template <typename MakeLayer>
  LayerOnImage(int width, int height, MakeLayer&& makeLayer)
      : layer(makeLayer(counter)), image(width, height, QImage::Format_RGB32), canvas(&image) {
    layer->SetDrawContext(ImageDrawContext(canvas, image));
  }
  // A white image, the pass (the layer's drawing unless another is given), the canvas flushed.
  template <typename Pass>
  void Draw(Pass&& pass) {
    image.fill(Qt::white);
    pass(*layer);
    canvas.Flush();
  }
  void Draw() {
    Draw([](polvex::TLayer& l) { l.Draw(); });
  }
  int32_t counter = 0;
  std::unique_ptr<polvex::TLayer> layer;
  QImage image;
  platform::Canvas canvas;
};

inline std::unique_ptr<polvex::TLayer> BuildLayer(const Scene& scene, int32_t& counter) {
  auto layer = std::make_unique<polvex::TLayer>(nullptr, "bench.tab", counter);
  layer->OpenLay(true);
  AddSceneShapes(*layer, scene, true, true);
  return layer;
}

}  // namespace bench
