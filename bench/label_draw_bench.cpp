// 20 000 labelled points into a 2000 x 1600 off-screen bitmap: the layer's
// label pass (placement, overlap test, writing) against a plain QPainter loop
// measuring and writing the labels the layer keeps at the same places, which
// gives the very same picture. Four scenes: 260 texts repeated over the
// labels, or every text distinct (as street and place names are); each once
// with no label colliding and once with every second label put two pixels
// right of the one before it (dropped by the overlap test, and simply not
// written by the plain loop). A second plain loop shapes each distinct text
// once before it is timed and writes its glyphs. The pictures are compared
// pixel for pixel before anything is timed; prints the ratios (ours / plain)
// of every scene against both loops. The layer keeps the labels it spelt,
// measured and shaped from one drawing to the next, so the redraws timed
// above find them ready; the first drawing, timed with nothing kept, is
// compared with the plain loop as well.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/draw_scene.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/objects/field_values.h"
#include "kernel/model/drawing/labels.h"
#include "kernel/model/drawing/shaped_label_cache.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/drawing/text_draw.h"
#include "platform/canvas.h"
#include "platform/gdi_font.h"

namespace {

constexpr int kWidth = 2000, kHeight = 1600, kLabels = 20000, kFontPoints = 5;

struct Label {
  std::string text;
  int x, y;   // anchor in pixels
  bool kept;  // not on a label before it
};

struct Scene {
  bool distinct;   // every label's text its own, else 260 texts repeated
  bool colliding;  // every second label on the one before it
  const char* Name() const {
    static const char* const names[2][2] = {{"repeated texts, no collisions", "repeated texts, half colliding"},
                                            {"distinct texts, no collisions", "distinct texts, half colliding"}};
    return names[distinct][colliding];
  }
};

constexpr Scene kScenes[] = {{false, false}, {false, true}, {true, false}, {true, true}};

// Label i's text: a letter and a digit, or three characters of the narrow
// ones, which keeps 20 000 distinct texts short enough for their cells.
std::string LabelText(int i, bool distinct) {
  if (!distinct) return {static_cast<char>('A' + i % 26), static_cast<char>('0' + i / 26 % 10)};
  static constexpr char kNarrow[] = "0123456789abcdeghknopqsuvxyz";
  constexpr int n = sizeof kNarrow - 1;
  return {kNarrow[i % n], kNarrow[i / n % n], kNarrow[i / n / n % n]};
}

platform::GdiFont LabelFont() {
  platform::GdiFont font;
  font.height = polvex::PointsToFontHeight(kFontPoints);
  font.name = QStringLiteral("Arial");
  return font;
}

// Short texts on a grid of cells larger than any of them (of both kinds of
// scene), so that no two labels meet; with `colliding` every second label
// sits on the one before.
std::vector<Label> MakeLabels(Scene scene) {
  const QFontMetrics metrics(platform::ToQFont(LabelFont()));
  std::vector<std::string> texts;
  int cellWidth = 0;
  for (int i = 0; i < kLabels; ++i) {
    for (const bool distinct : {false, true})
      cellWidth = std::max(cellWidth, metrics.horizontalAdvance(QString::fromStdString(LabelText(i, distinct))) + 2);
    texts.push_back(LabelText(i, scene.distinct));
  }
  const int cellHeight = metrics.height() + 2;
  const int columns = kWidth / cellWidth;
  std::vector<Label> labels;
  for (int i = 0; i < kLabels; ++i) {
    const int cell = scene.colliding ? i / 2 * 2 : i;
    const int shift = scene.colliding && i % 2 ? 2 : 0;
    labels.push_back({texts[static_cast<size_t>(i)], (cell % columns) * cellWidth + cellWidth / 2 + shift,
                      (cell / columns) * cellHeight + cellHeight / 2, shift == 0});
  }
  return labels;
}

std::unique_ptr<polvex::TLayer> LabelLayer(const std::vector<Label>& labels, int32_t& counter) {
  auto layer = std::make_unique<polvex::TLayer>(nullptr, "labels.tab", counter);
  layer->OpenLay(true);
  const int32_t field = AddField(*layer, "NAME", 1, nullptr, 10, 0);
  for (const Label& label : labels) {
    auto object = std::make_unique<polvex::TFeatureM>();
    layer->InitNewFeature(*object);
    const double x = label.x, y = kHeight - label.y;
    object->type = polvex::FT_FONT_SYMBOL;
    object->parts.resize(1);
    object->parts[0].points = {{x, y}};
    object->parts[0].box = {x, y, x, y};
    object->box = {x, y, x, y};
    object->symb = layer->Styles().drawSymb;
    SetOwnDrawStyle(*layer, *object);
    SetFieldValue(*layer, *layer->AppendObject(std::move(object)), field, label.text);
  }
  polvex::TLayerViewParam& p = layer->Param();
  p.labelsOn = 1;
  p.labelField = field;
  p.labelFontSize = kFontPoints;
  p.labelPosition = 0;
  p.labelScaleMin = 0;
  p.labelScaleMax = 1e14;
  return layer;
}

// The layer's label pass, drawing into its own image.
struct LayerSide : bench::LayerOnImage {
  explicit LayerSide(const std::vector<Label>& labels)
      : LayerOnImage(kWidth, kHeight, [&](int32_t& counter) { return LabelLayer(labels, counter); }) {}
  void Draw() {
    LayerOnImage::Draw([](polvex::TLayer& layer) { DrawLabels(layer); });
  }
};

// The plain loop: the kept labels, each measured and written by QPainter,
// centred on its anchor as the layer centres it.
struct PlainSide {
  explicit PlainSide(const std::vector<Label>& labels)
      : font(platform::ToQFont(LabelFont())), metrics(font), image(kWidth, kHeight, QImage::Format_RGB32) {
    for (const Label& label : labels)
      if (label.kept) kept.push_back({QString::fromStdString(label.text), label.x, label.y});
  }
  void Draw() {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const Text& text : kept) {
      const int width = metrics.horizontalAdvance(text.text);
      painter.drawText(text.x - width / 2, text.y - metrics.height() / 2 + metrics.ascent(), text.text);
    }
  }
  struct Text {
    QString text;
    int x, y;
  };
  QFont font;
  QFontMetrics metrics;
  std::vector<Text> kept;
  QImage image;
};

// The plain loop with each distinct text shaped once before the loop and its
// glyph runs written, as the layer writes them: the layer's own overhead.
struct ShapedOnceSide : PlainSide {
  explicit ShapedOnceSide(const std::vector<Label>& labels) : PlainSide(labels) {
    for (const Text& text : kept) {
      if (shaped.contains(text.text)) continue;
      QTextLayout layout(text.text, font);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      line.setLineWidth(kWidth);
      line.setPosition(QPointF(0, -line.ascent()));
      layout.endLayout();
      shaped.insert(text.text, {metrics.horizontalAdvance(text.text), layout.glyphRuns()});
    }
  }
  void Draw() {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (const Text& text : kept) {
      const Shaped& glyphs = shaped[text.text];
      const QPointF baseline(text.x - glyphs.width / 2, text.y - metrics.height() / 2 + metrics.ascent());
      for (const QGlyphRun& run : glyphs.runs) painter.drawGlyphRun(baseline, run);
    }
  }
  struct Shaped {
    int width = 0;
    QList<QGlyphRun> runs;
  };
  QHash<QString, Shaped> shaped;
};

const Scene& SceneOf(const benchmark::State& state) { return kScenes[state.range(0)]; }

// Redrawing: the labels kept measured by a first drawing and shaped by a second.
void LayerLabels(benchmark::State& state) {
  LayerSide side(MakeLabels(SceneOf(state)));
  side.Draw();
  side.Draw();
  for (auto _ : state) {
    side.Draw();
    benchmark::DoNotOptimize(side.image.constBits());
  }
}

// The layer's label pass with nothing kept from an earlier drawing.
void LayerLabelsFirstDraw(benchmark::State& state) {
  LayerSide side(MakeLabels(SceneOf(state)));
  for (auto _ : state) {
    state.PauseTiming();
    polvex::ThreadLabelCache().Clear();
    state.ResumeTiming();
    side.Draw();
    benchmark::DoNotOptimize(side.image.constBits());
  }
}

void PlainQPainter(benchmark::State& state) {
  PlainSide side(MakeLabels(SceneOf(state)));
  for (auto _ : state) {
    side.Draw();
    benchmark::DoNotOptimize(side.image.constBits());
  }
}

void PlainShapedOnce(benchmark::State& state) {
  ShapedOnceSide side(MakeLabels(SceneOf(state)));
  for (auto _ : state) {
    side.Draw();
    benchmark::DoNotOptimize(side.image.constBits());
  }
}

bool SidesAgree() {
  bool agreed = true;
  for (const Scene& scene : kScenes) {
    const std::vector<Label> labels = MakeLabels(scene);
    LayerSide ours(labels);
    PlainSide plain(labels);
    ShapedOnceSide shapedOnce(labels);
    plain.Draw();
    shapedOnce.Draw();
    const std::string what = std::string(scene.Name()) + ", " + std::to_string(plain.kept.size()) + " labels kept";
    const size_t keptWanted = scene.colliding ? kLabels / 2 : kLabels;
    agreed &= bench::Agree(what + ": every label inside the picture, the wanted ones kept",
                           labels.back().y < kHeight && plain.kept.size() == keptWanted);
    // Nothing kept, then the labels kept measured, then kept shaped.
    polvex::ThreadLabelCache().Clear();
    for (const char* drawing : {"first drawing", "second drawing", "redrawing"}) {
      ours.Draw();
      agreed &= bench::AgreeOnPixels(what + ", " + drawing + ", plain loop", ours.image, plain.image);
      agreed &= bench::AgreeOnPixels(what + ", " + drawing + ", plain loop shaping once", ours.image, shapedOnce.image);
    }
  }
  return agreed;
}

BENCHMARK(LayerLabels)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(LayerLabelsFirstDraw)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(PlainQPainter)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(PlainShapedOnce)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  // The ratios compare the medians of 9 interleaved rounds.
  bench::InterleavedArguments args(argc, argv, 9);
  return bench::RunBenchmarks(args.Count(), args.Values(), SidesAgree, [](const bench::RatioReporter& reporter) {
    for (size_t i = 0; i < std::size(kScenes); ++i) {
      const std::string arg = std::to_string(i);
      const auto ours = reporter.Time("LayerLabels/" + arg);
      const auto plain = reporter.Time("PlainQPainter/" + arg);
      const auto shapedOnce = reporter.Time("PlainShapedOnce/" + arg);
      const auto first = reporter.Time("LayerLabelsFirstDraw/" + arg);
      const char* what = kScenes[i].Name();
      if (ours && plain && *plain > 0) std::printf("ratio ours/plain, %s: %.3f\n", what, *ours / *plain);
      if (ours && shapedOnce && *shapedOnce > 0)
        std::printf("ratio ours/plain shaping once, %s: %.3f\n", what, *ours / *shapedOnce);
      if (first && plain && *plain > 0)
        std::printf("ratio ours/plain, first drawing (nothing kept), %s: %.3f\n", what, *first / *plain);
    }
  });
}
