// Labelled points into a 2000 x 1600 off-screen bitmap: the layer's label
// pass (placement, overlap test, writing) against plain QPainter loops writing
// the labels the layer keeps at the same places, which give the very same
// picture. Six scenes: 20 000 labels of 260 texts repeated, or of as many
// distinct short texts, or 4 556 place names of one to three words; each once
// with no label colliding and once with every second label put two pixels
// right of the one before it (dropped by the overlap test, and simply not
// written by the loops).
//
// The layer keeps the labels it spelt, measured and shaped from one drawing
// to the next. The like-for-like baseline is a loop that shapes each distinct
// text once and writes its glyphs: for a redraw with the shapes kept from
// before, for a first drawing with the shaping timed inside the drawing, as
// the layer's first drawing after its cache was cleared. The loop measuring
// and writing each label as text is shown beside them. The pictures are
// compared pixel for pixel before anything is timed.
//
// The like-for-like figures come first, from drawings in pairs, ours and the
// loop's one right after the other (which goes first alternating): the
// median of the pairs' ratios (see paired_timing.h). Before a first drawing
// each side lets go of what the drawing before left, the layer its label
// cache and the loop its shapes, untimed on both sides alike.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/draw_scene.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/objects/field_values.h"
#include "kernel/model/drawing/labels.h"
#include "kernel/model/drawing/shaped_label_cache.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/drawing/text_draw.h"
#include "platform/canvas.h"
#include "platform/cp1251.h"
#include "platform/gdi_font.h"

namespace {

constexpr int kWidth = 2000, kHeight = 1600, kFontPoints = 5;

struct Label {
  std::string text;  // Windows-1251, as the field holds it
  int x, y;          // anchor in pixels
  bool kept;         // not on a label before it
};

enum class Texts { kRepeated, kDistinct, kPlaceNames };

struct Scene {
  Texts texts;
  bool colliding;  // every second label on the one before it
  int Count() const { return texts == Texts::kPlaceNames ? 4556 : 20000; }
  std::string Name() const {
    static const char* const kinds[] = {"repeated texts", "distinct texts", "place names"};
    return std::string(kinds[static_cast<int>(texts)]) + (colliding ? ", half colliding" : ", no collisions");
  }
};

constexpr Scene kScenes[] = {{Texts::kRepeated, false},   {Texts::kRepeated, true},   {Texts::kDistinct, false},
                             {Texts::kDistinct, true},    {Texts::kPlaceNames, false}, {Texts::kPlaceNames, true}};

// A place name of one to three words made of Russian syllables, fixed by i:
// names of villages, districts and rivers of the lengths a real map has.
std::string PlaceName(int i) {
  static const char* const kStarts[] = {"Ново", "Красно", "Бере", "Сосно", "Усть-", "Верх", "Ниж", "Кам",
                                        "Бело", "Тур", "Ель", "Степ", "Под", "Заря", "Луг", "Кед"};
  static const char* const kMiddles[] = {"", "ов", "ин", "ан", "ар", "ел", "ок", "ям"};
  static const char* const kEnds[] = {"ка", "ское", "ский", "ово", "ино", "ск", "ная", "ец", "ье", "ь"};
  static const char* const kSecond[] = {"", "", "", "район", "река", "озеро", "Ключи", "Поляна"};
  uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
  const auto pick = [&](size_t n) {
    h = h * 1103515245u + 12345u;
    return (h >> 16) % n;
  };
  std::string name = std::string(kStarts[pick(std::size(kStarts))]) + kMiddles[pick(std::size(kMiddles))] +
                     kEnds[pick(std::size(kEnds))];
  if (const char* second = kSecond[pick(std::size(kSecond))]; *second) name += std::string(" ") + second;
  if (pick(5) == 0) name = "Большой " + name;
  return platform::ToCp1251(QString::fromUtf8(name));
}

// Label i's text: a letter and a digit, three characters of the narrow ones
// (which keeps 20 000 distinct texts short enough for their cells), or a
// place name.
std::string LabelText(int i, Texts texts) {
  if (texts == Texts::kRepeated) return {static_cast<char>('A' + i % 26), static_cast<char>('0' + i / 26 % 10)};
  if (texts == Texts::kPlaceNames) return PlaceName(i);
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

// Short texts on a grid of cells larger than any of them (of both short
// kinds of scene alike), place names packed along rows each as wide as its
// name, so that no two labels meet; with `colliding` every second label sits
// on the one before.
std::vector<Label> MakeLabels(Scene scene) {
  const QFontMetrics metrics(platform::ToQFont(LabelFont()));
  std::vector<std::string> texts;
  std::vector<int> widths;
  int cellWidth = 0;
  const std::vector<Texts> kinds =
      scene.texts == Texts::kPlaceNames ? std::vector{Texts::kPlaceNames} : std::vector{Texts::kRepeated, Texts::kDistinct};
  for (int i = 0; i < scene.Count(); ++i) {
    for (const Texts kind : kinds)
      cellWidth = std::max(cellWidth, metrics.horizontalAdvance(platform::FromCp1251(LabelText(i, kind))) + 2);
    texts.push_back(LabelText(i, scene.texts));
    widths.push_back(metrics.horizontalAdvance(platform::FromCp1251(texts.back())) + 2);
  }
  const int cellHeight = metrics.height() + 2;
  const bool packed = scene.texts == Texts::kPlaceNames;
  const int columns = kWidth / cellWidth;
  std::vector<Label> labels;
  int left = 0, row = 0;
  for (int i = 0; i < scene.Count(); ++i) {
    const auto at = static_cast<size_t>(i);
    const bool onPrevious = scene.colliding && i % 2 == 1;
    const int shift = onPrevious ? 2 : 0;
    if (onPrevious) {
      labels.push_back({texts[at], labels.back().x + shift, labels.back().y, false});
      continue;
    }
    const int cell = i;
    int x = (cell % columns) * cellWidth + cellWidth / 2, y = (cell / columns) * cellHeight + cellHeight / 2;
    if (packed) {
      // Room for this label and the one put on it, two pixels further.
      const int width = std::max(widths[at], scene.colliding && at + 1 < widths.size() ? widths[at + 1] + 2 : 0);
      if (left + width > kWidth) {
        left = 0;
        ++row;
      }
      x = left + width / 2;
      y = row * cellHeight + cellHeight / 2;
      left += width + 2;
    }
    labels.push_back({texts[at], x, y, true});
  }
  return labels;
}

std::unique_ptr<polvex::TLayer> LabelLayer(const std::vector<Label>& labels, int32_t& counter) {
  auto layer = std::make_unique<polvex::TLayer>(nullptr, "labels.tab", counter);
  layer->OpenLay(true);
  const int32_t field = AddField(*layer, "NAME", 1, nullptr, 64, 0);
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
      if (label.kept) kept.push_back({platform::FromCp1251(label.text), label.x, label.y});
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

// The plain loop with each distinct text shaped once and its glyph runs
// written, as the layer writes them: the layer's own overhead. Shapes kept
// from before, or (firstDrawing) shaped in the drawing as each text is met
// first, after Forget() let go of those of the drawing before.
struct ShapedOnceSide : PlainSide {
  ShapedOnceSide(const std::vector<Label>& labels, bool firstDrawing) : PlainSide(labels), firstDrawing(firstDrawing) {
    if (!firstDrawing) ShapeAll();
  }
  // Lets go of the shapes of an earlier drawing, as the layer's cache is
  // cleared before its first drawing: outside the timed drawing on both sides.
  void Forget() { shaped.clear(); }
  void Draw() {
    if (firstDrawing) ShapeAll();
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (const Text& text : kept) {
      const Shaped& glyphs = shaped[text.text];
      const QPointF baseline(text.x - glyphs.width / 2, text.y - metrics.height() / 2 + metrics.ascent());
      for (const QGlyphRun& run : glyphs.runs) painter.drawGlyphRun(baseline, run);
    }
  }
  void ShapeAll() {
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
  struct Shaped {
    int width = 0;
    QList<QGlyphRun> runs;
  };
  bool firstDrawing;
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

bool SidesAgree() {
  bool agreed = true;
  for (const Scene& scene : kScenes) {
    const std::vector<Label> labels = MakeLabels(scene);
    LayerSide ours(labels);
    PlainSide plain(labels);
    ShapedOnceSide shapedOnce(labels, false), shapingOnce(labels, true);
    plain.Draw();
    shapedOnce.Draw();
    shapingOnce.Forget();
    shapingOnce.Draw();
    const std::string what = scene.Name() + ", " + std::to_string(plain.kept.size()) + " labels kept";
    const size_t keptWanted = static_cast<size_t>(scene.colliding ? scene.Count() / 2 : scene.Count());
    agreed &= bench::Agree(what + ": every label inside the picture, the wanted ones kept",
                           labels.back().y < kHeight && plain.kept.size() == keptWanted);
    // Nothing kept, then the labels kept measured, then kept shaped.
    polvex::ThreadLabelCache().Clear();
    for (const char* drawing : {"first drawing", "second drawing", "redrawing"}) {
      ours.Draw();
      agreed &= bench::AgreeOnPixels(what + ", " + drawing + ", plain loop", ours.image, plain.image);
      agreed &= bench::AgreeOnPixels(what + ", " + drawing + ", plain loop with shapes kept", ours.image, shapedOnce.image);
      agreed &= bench::AgreeOnPixels(what + ", " + drawing + ", plain loop shaping in the drawing", ours.image,
                                     shapingOnce.image);
    }
  }
  return agreed;
}

// A side's drawing, timed, after an untimed step that readies it (and lets
// go of what an earlier drawing left).
struct TimedDrawing {
  std::function<void()> ready, draw;
  std::optional<double> operator()() const {
    ready();
    const auto start = std::chrono::steady_clock::now();
    draw();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

// The like-for-like figures of every scene, redraw and first drawing, from
// drawings in pairs.
void PrintPairedRatios() {
  constexpr int kPairs = 61;
  const auto print = [](const char* what, const Scene& scene, const std::optional<bench::PairedFigures>& figures) {
    if (figures)
      std::printf("like for like, %s, %s: %.3f (median of %d pairs' ratios; %.2f ms against %.2f ms)\n", what,
                  scene.Name().c_str(), figures->ratio, figures->pairs, figures->ours * 1e3, figures->baseline * 1e3);
  };
  for (const Scene& scene : kScenes) {
    const std::vector<Label> labels = MakeLabels(scene);
    LayerSide ours(labels);
    ShapedOnceSide shapedOnce(labels, false), shapingOnce(labels, true);
    const auto none = [] {};
    // Kept measured by a first drawing, shaped by a second.
    ours.Draw();
    ours.Draw();
    print("redraw: ours / plain loop with shapes kept", scene,
          bench::TimeInPairs(TimedDrawing{none, [&] { ours.Draw(); }}, TimedDrawing{none, [&] { shapedOnce.Draw(); }},
                             kPairs));
    print("first drawing: ours / plain loop shaping in the drawing", scene,
          bench::TimeInPairs(TimedDrawing{[] { polvex::ThreadLabelCache().Clear(); }, [&] { ours.Draw(); }},
                             TimedDrawing{[&] { shapingOnce.Forget(); }, [&] { shapingOnce.Draw(); }}, kPairs));
  }
}

BENCHMARK(LayerLabels)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(LayerLabelsFirstDraw)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(PlainQPainter)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  // The figures beside compare the medians of 9 interleaved rounds.
  bench::InterleavedArguments args(argc, argv, 9);
  return bench::RunBenchmarksLikeForLikeFirst(args.Count(), args.Values(), SidesAgree, PrintPairedRatios,
                                              [](const bench::RatioReporter& reporter) {
    const auto ratio = [&](const char* what, const std::string& ours, const std::string& baseline, const Scene& scene) {
      const auto o = reporter.Time(ours), b = reporter.Time(baseline);
      if (o && b && *b > 0) std::printf("%s, %s: %.3f\n", what, scene.Name().c_str(), *o / *b);
    };
    for (size_t i = 0; i < std::size(kScenes); ++i) {
      const std::string arg = "/" + std::to_string(i);
      ratio("beside: redraw, ours / plain loop writing texts", "LayerLabels" + arg, "PlainQPainter" + arg, kScenes[i]);
      ratio("beside: first drawing, ours / plain loop writing texts", "LayerLabelsFirstDraw" + arg, "PlainQPainter" + arg,
            kScenes[i]);
    }
  });
}
