// One layer of 100 000 regions (10-30 vertices, every fifth with a hole) and
// 100 000 polylines over a 2000 x 1600 off-screen bitmap: TLayer::Draw against
// the same shapes drawn by a plain QPainter loop with the same pens and brushes.
// Prints the time ratio (ours / plain) and the peak memory of the run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "kernel/model/layer.h"
#include "platform/canvas.h"

namespace {

constexpr int kWidth = 2000, kHeight = 1600;
constexpr int kRegions = 100000, kLines = 100000;
constexpr int kStyles = 8;

struct Shape {
  std::vector<std::vector<TPointD>> rings;  // map units; y grows upwards
  int style;
};

struct Scene {
  std::vector<Shape> regions, lines;
  QColor penColors[kStyles], brushColors[kStyles];
};

TPointD Around(std::mt19937& rng, double cx, double cy, double r, double angle) {
  std::uniform_real_distribution<double> wobble(0.6, 1.0);
  const double d = r * wobble(rng);
  return {cx + d * std::cos(angle), cy + d * std::sin(angle)};
}

const Scene& TheScene() {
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

uint32_t ColorRef(const QColor& c) { return static_cast<uint32_t>(c.red() | c.green() << 8 | c.blue() << 16); }

std::unique_ptr<polvex::TLayer> BuildLayer(const Scene& scene, int32_t& counter) {
  auto layer = std::make_unique<polvex::TLayer>(nullptr, "bench.tab", counter);
  layer->OpenLay(true);
  int32_t pens[kStyles], brushes[kStyles];
  for (int i = 0; i < kStyles; ++i) {
    pens[i] = layer->AddPen(ColorRef(scene.penColors[i]), 2, 1);
    brushes[i] = layer->AddBrush(ColorRef(scene.brushColors[i]), 0xFFFFFF, 0, 0);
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
    layer->SetOwnDrawStyle(*object);
    layer->AppendObject(std::move(object));
  };
  for (const Shape& s : scene.regions) add(s, polvex::FT_REGION);
  for (const Shape& s : scene.lines) add(s, polvex::FT_POLYLINE);
  layer->param.drawByClass = 0;
  layer->param.selectedLast = 0;
  return layer;
}

void LayerDraw(benchmark::State& state) {
  const Scene& scene = TheScene();
  int32_t counter = 0;
  auto layer = BuildLayer(scene, counter);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  platform::Canvas canvas(&image);
  polvex::TLayerDrawContext context;
  context.canvas = &canvas;
  context.pixels = &image;
  context.k = 1;
  context.yh = kHeight;
  context.surfaceWidth = kWidth;
  context.surfaceHeight = kHeight;
  layer->SetDrawContext(context);
  for (auto _ : state) {
    image.fill(Qt::white);
    layer->Draw();
    canvas.Flush();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void PlainQPainter(benchmark::State& state) {
  const Scene& scene = TheScene();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  std::vector<QPoint> points;
  // Areas convert by truncation, lines round to the nearest pixel, as the layer does.
  auto toPixels = [&](const std::vector<TPointD>& ring, double half = 0.0) {
    points.clear();
    for (const TPointD& p : ring)
      points.emplace_back(static_cast<int>(p.x + half), static_cast<int>(kHeight - p.y + half));
  };
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const Shape& s : scene.regions) {
      painter.setPen(QPen(scene.penColors[s.style], 0));
      painter.setBrush(scene.brushColors[s.style]);
      if (s.rings.size() == 1) {
        toPixels(s.rings[0]);
        painter.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
        continue;
      }
      QPainterPath path;
      path.setFillRule(Qt::OddEvenFill);
      for (const auto& ring : s.rings) {
        toPixels(ring);
        path.addPolygon(QPolygonF(QPolygon(QList<QPoint>(points.begin(), points.end()))));
        path.closeSubpath();
      }
      painter.drawPath(path);
    }
    painter.setBrush(Qt::NoBrush);
    for (const Shape& s : scene.lines) {
      painter.setPen(QPen(scene.penColors[s.style], 0));
      toPixels(s.rings[0], 0.5);
      painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(LayerDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PlainQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each run's time so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto find = [&](const std::string& prefix) {
    for (auto it = reporter.times.begin(); it != reporter.times.end(); ++it)
      if (it->first.rfind(prefix, 0) == 0) return it;
    return reporter.times.end();
  };
  const auto ours = find("LayerDraw"), plain = find("PlainQPainter");
  if (ours != reporter.times.end() && plain != reporter.times.end() && plain->second > 0)
    std::printf("ratio ours/plain: %.3f\n", ours->second / plain->second);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
  benchmark::Shutdown();
  return 0;
}
