// 20 000 labelled points into a 2000 x 1600 off-screen bitmap: the layer's
// label pass (placement, overlap test, writing) against a plain QPainter loop
// writing the same texts at the same places. Once with no label colliding,
// once with every second label put on the one before it (dropped by the
// overlap test). Prints both ratios (ours / plain).
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/draw_scene.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/objects/field_values.h"
#include "kernel/model/drawing/labels.h"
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
  int x, y;  // anchor in pixels
};

platform::GdiFont LabelFont() {
  platform::GdiFont font;
  font.height = polvex::PointsToFontHeight(kFontPoints);
  font.name = QStringLiteral("Arial");
  return font;
}

// Two-character texts on a grid of cells larger than any of them, so that no
// two labels meet; with `colliding` every second label sits on the one before.
std::vector<Label> MakeLabels(bool colliding) {
  const QFontMetrics metrics(platform::ToQFont(LabelFont()));
  std::vector<std::string> texts;
  int cellWidth = 0;
  for (int i = 0; i < kLabels; ++i) {
    std::string text{static_cast<char>('A' + i % 26), static_cast<char>('0' + i / 26 % 10)};
    cellWidth = std::max(cellWidth, metrics.horizontalAdvance(QString::fromStdString(text)) + 2);
    texts.push_back(std::move(text));
  }
  const int cellHeight = metrics.height() + 2;
  const int columns = kWidth / cellWidth;
  std::vector<Label> labels;
  for (int i = 0; i < kLabels; ++i) {
    const int cell = colliding ? i / 2 * 2 : i;
    const int shift = colliding && i % 2 ? 2 : 0;
    labels.push_back({texts[static_cast<size_t>(i)], (cell % columns) * cellWidth + cellWidth / 2 + shift,
                      (cell / columns) * cellHeight + cellHeight / 2});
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

void LayerLabels(benchmark::State& state) {
  const std::vector<Label> labels = MakeLabels(state.range(0) != 0);
  int32_t counter = 0;
  auto layer = LabelLayer(labels, counter);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  platform::Canvas canvas(&image);
  layer->SetDrawContext(bench::ImageDrawContext(canvas, image));
  bench::TimeDrawing(state, image, canvas, [&] { DrawLabels(*layer); });
}

void PlainQPainter(benchmark::State& state) {
  const std::vector<Label> labels = MakeLabels(state.range(0) != 0);
  const QFont font = platform::ToQFont(LabelFont());
  const QFontMetrics metrics(font);
  std::vector<QString> texts;
  for (const Label& label : labels) texts.push_back(QString::fromStdString(label.text));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (size_t i = 0; i < labels.size(); ++i) {
      const int width = metrics.horizontalAdvance(texts[i]);
      painter.drawText(labels[i].x - width / 2, labels[i].y - metrics.height() / 2 + metrics.ascent(), texts[i]);
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(LayerLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PlainQPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    for (const char* arg : {"0", "1"}) {
      const auto ours = reporter.Time(std::string("LayerLabels/") + arg);
      const auto plain = reporter.Time(std::string("PlainQPainter/") + arg);
      if (ours && plain && *plain > 0)
        std::printf("ratio ours/plain, %s: %.3f\n", *arg == '0' ? "no collisions" : "half colliding", *ours / *plain);
    }
  });
}
