// Selecting in one layer of 100 000 regions and 100 000 polylines shown at one
// pixel per map unit: 1 000 clicks at random window points (the small-object
// preference off and on) and 100 random 200 x 160 rectangles, against a plain
// loop over every object's box and geometry with the same choice rules.
// Every query is first checked to select what the plain loop selects (nothing
// is timed, and the program fails, when one does not), and those agreements
// are printed first. Then the like-for-like ratios (ours / plain), from all
// the queries of a kind in pairs, ours and the plain loop's back to back,
// which goes first alternating (the median of the pairs' ratios; see
// paired_timing.h); then the benchmark table, and beside it the ratios of its
// medians.
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/agreement.h"
#include "bench/draw_scene.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/geometry/geometry.h"
#include "kernel/model/selection/hit_test.h"
#include "kernel/model/layer.h"
#include "kernel/model/selection/select_by_area.h"
#include "kernel/model/selection/select_by_point.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/drawing/view_rects.h"

namespace {

using namespace bench;
using polvex::TFeatureM;
using polvex::TLayer;
using polvex::TRectD;

constexpr int kClicks = 1000, kRectangles = 100;
constexpr double kRectWidth = 200, kRectHeight = 160;

// A hostless view on the scene's surface, its layer selecting one object per click.
struct SelectionScene {
  SelectionScene() : surface(kWidth, kHeight, QImage::Format_RGB32) {
    view = polvex::TMapView::CreateOnImage(&surface, false);
    SetClientRect(*view, 0, 0, kWidth, kHeight);
    const int32_t id = CreateLay(*view, "scene", {0, 0, kWidth, kHeight}, 2, 0, 0, {});
    layer = view->LayerAt(view->GetLayIndexById(id));
    AddSceneShapes(*layer, TheScene(), true, true);
    TMapViewParam options;
    GetMapViewParam(*view, options);
    options.SelectFlags = 0;
    SetMapViewParam(*view, options);
    view->SetTransform(1.0, 0.0, kHeight);
    std::mt19937 rng(777);
    std::uniform_int_distribution<int32_t> column(0, kWidth - 1), row(0, kHeight - 1);
    for (int i = 0; i < kClicks; ++i) clicks.push_back({column(rng), row(rng)});
    std::uniform_real_distribution<double> x(0, kWidth - kRectWidth), y(0, kHeight - kRectHeight);
    for (int i = 0; i < kRectangles; ++i) {
      const double x0 = x(rng), y0 = y(rng);
      rectangles.push_back({x0, y0, x0 + kRectWidth, y0 + kRectHeight});
    }
  }
  QImage surface;
  std::unique_ptr<polvex::TMapView> view;
  TLayer* layer = nullptr;
  std::vector<PvPoint> clicks;
  std::vector<TRectD> rectangles;
};

SelectionScene& TheSelectionScene() {
  static SelectionScene scene;
  return scene;
}

// --- the plain loop ---

// Within the pen width and two pixels of a segment, measured across the
// segment's longer extent.
bool NearSegment(TPointD a, TPointD b, double x, double y, double slack) {
  double dx = b.x - a.x, dy = b.y - a.y, along = x - a.x, across = y - a.y;
  if (std::abs(dx) <= std::abs(dy)) {
    std::swap(dx, dy);
    std::swap(along, across);
  }
  if (std::abs(dx) < 0.1) return false;
  const double t = along / dx;
  return t >= 0.0 && t <= 1.0 && std::abs(t * dy - across) <= slack;
}

bool PlainHit(const TFeatureM& object, double x, double y) {
  const TRectD& b = object.box;
  if (object.type == polvex::FT_POLYLINE) {
    if (x < b.xmin - 2 || x > b.xmax + 2 || y < b.ymin - 2 || y > b.ymax + 2) return false;
    const double slack = 3.0;  // the scene's pens are one pixel wide, and two pixels more
    for (const polvex::TPartM& part : object.parts)
      for (size_t i = 0; i + 1 < part.points.size(); ++i)
        if (NearSegment(part.points[i], part.points[i + 1], x, y, slack)) return true;
    return false;
  }
  if (!polvex::XYInRectD(b, x, y)) return false;
  for (auto part = object.parts.rbegin(); part != object.parts.rend(); ++part) {
    int left = 0, right = 0;
    for (size_t i = 0; i + 1 < part->points.size(); ++i)
      polvex::RayCrossing(part->points[i], part->points[i + 1], left, right, x, y, 0.01);
    if (left % 2 == 1 && right % 2 == 1) return part->hole == 0;
  }
  return false;
}

// The object a click chooses: the last drawn under the point, or with the
// preference the last drawn of the smallest geometry class. -1 when none.
int32_t PlainClick(const TLayer& layer, double x, double y, bool prefer) {
  int32_t best = polvex::kNoClass, found = -1;
  for (auto it = layer.Content().objects.rbegin(); it != layer.Content().objects.rend(); ++it) {
    const TFeatureM& object = **it;
    if (object.state != 0) continue;
    const int32_t geomClass = polvex::GetGeomClass(object.type);
    if (prefer && geomClass >= best) continue;
    if (!PlainHit(object, x, y)) continue;
    found = object.id;
    if (!prefer) break;
    best = geomClass;
  }
  return found;
}

bool MostlyInside(const TRectD& box, const TRectD& rect) {
  TRectD common;
  if (!polvex::IntersectRectD(common, box, rect)) return false;
  const double area = polvex::RectAreaD(box);
  return area == 0.0 || polvex::RectAreaD(common) / area > 0.2;
}

std::vector<int32_t> PlainRect(const TLayer& layer, const TRectD& rect) {
  std::vector<int32_t> ids;
  for (const auto& object : layer.Content().objects) {
    bool chosen = false;
    if (object->parts.size() < 2 || polvex::RectAreaD(object->box) == 0.0) chosen = MostlyInside(object->box, rect);
    else
      for (const polvex::TPartM& part : object->parts) chosen = chosen || MostlyInside(part.box, rect);
    if (chosen) ids.push_back(object->id);
  }
  return ids;
}

// --- what the layer selected ---

int32_t SelectedId(const TLayer& layer) { return layer.Content().selection.empty() ? -1 : layer.Content().selection.front()->id; }

std::vector<int32_t> SelectedIds(const TLayer& layer) {
  std::vector<int32_t> ids;
  for (const TFeatureM* object : layer.Content().selection) ids.push_back(object->id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// How many clicks select another object than the plain loop picks.
int ClickMismatches(bool prefer) {
  SelectionScene& s = TheSelectionScene();
  s.layer->Param().drawByClass = prefer ? 1 : 0;
  int mismatches = 0;
  for (const PvPoint& p : s.clicks) {
    polvex::SelObjByPt(*s.layer, p.x, p.y, 0, 0);
    const TPointD at = s.view->Transform().ToMap(p.x, p.y);
    if (SelectedId(*s.layer) != PlainClick(*s.layer, at.x, at.y, prefer)) ++mismatches;
  }
  s.layer->ClearSelection();
  return mismatches;
}

// How many rectangles select other objects than the plain loop finds.
int RectangleMismatches() {
  SelectionScene& s = TheSelectionScene();
  int mismatches = 0;
  for (const TRectD& r : s.rectangles) {
    polvex::SelObjByRect(*s.layer, 0, r);
    if (SelectedIds(*s.layer) != PlainRect(*s.layer, r)) ++mismatches;
  }
  s.layer->ClearSelection();
  return mismatches;
}

bool SidesAgree() {
  SelectionScene& s = TheSelectionScene();
  bool agreed = true;
  for (const bool prefer : {false, true}) {
    const int mismatches = ClickMismatches(prefer);
    agreed &= bench::Agree(std::to_string(s.clicks.size()) + " clicks " + (prefer ? "with" : "without") +
                               " preference select what the plain loop picks",
                           mismatches == 0, std::to_string(mismatches) + " select otherwise");
  }
  const int mismatches = RectangleMismatches();
  agreed &= bench::Agree(std::to_string(s.rectangles.size()) + " rectangles select what the plain loop finds",
                         mismatches == 0, std::to_string(mismatches) + " select otherwise");
  return agreed;
}

// All the clicks through the layer's selection, the preference as the layer's parameter says.
void AllLayerClicks(SelectionScene& s) {
  for (const PvPoint& p : s.clicks) benchmark::DoNotOptimize(polvex::SelObjByPt(*s.layer, p.x, p.y, 0, 0));
}

void AllPlainClicks(SelectionScene& s, bool prefer) {
  for (const PvPoint& p : s.clicks) {
    const TPointD at = s.view->Transform().ToMap(p.x, p.y);
    benchmark::DoNotOptimize(PlainClick(*s.layer, at.x, at.y, prefer));
  }
}

void AllLayerRectangles(SelectionScene& s) {
  for (const TRectD& r : s.rectangles) benchmark::DoNotOptimize(polvex::SelObjByRect(*s.layer, 0, r));
}

void AllPlainRectangles(SelectionScene& s) {
  for (const TRectD& r : s.rectangles) benchmark::DoNotOptimize(PlainRect(*s.layer, r));
}

void LayerClicks(benchmark::State& state) {
  SelectionScene& s = TheSelectionScene();
  s.layer->Param().drawByClass = static_cast<int32_t>(state.range(0));
  for (auto _ : state) AllLayerClicks(s);
  s.layer->ClearSelection();
}

void PlainClicks(benchmark::State& state) {
  SelectionScene& s = TheSelectionScene();
  for (auto _ : state) AllPlainClicks(s, state.range(0) != 0);
}

void LayerRectangles(benchmark::State& state) {
  SelectionScene& s = TheSelectionScene();
  for (auto _ : state) AllLayerRectangles(s);
  s.layer->ClearSelection();
}

void PlainRectangles(benchmark::State& state) {
  SelectionScene& s = TheSelectionScene();
  for (auto _ : state) AllPlainRectangles(s);
}

BENCHMARK(LayerClicks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(PlainClicks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(LayerRectangles)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PlainRectangles)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

void PrintPairedRatios() {
  constexpr int kPairs = 21;
  SelectionScene& s = TheSelectionScene();
  for (const bool prefer : {false, true}) {
    s.layer->Param().drawByClass = prefer ? 1 : 0;
    bench::PrintLikeForLike(std::string("clicks ") + (prefer ? "with" : "without") + " preference, ours / plain",
                            bench::TimeCallsInPairs([&] { AllLayerClicks(s); }, [&] { AllPlainClicks(s, prefer); },
                                                    kPairs));
  }
  bench::PrintLikeForLike("rectangles, ours / plain",
                          bench::TimeCallsInPairs([&] { AllLayerRectangles(s); }, [&] { AllPlainRectangles(s); },
                                                  kPairs));
  s.layer->ClearSelection();
}

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksLikeForLikeFirst(argc, argv, SidesAgree, PrintPairedRatios, [](const RatioReporter& reporter) {
    PrintBeside(reporter, "clicks without preference, ours / plain", "LayerClicks/0", "PlainClicks/0");
    PrintBeside(reporter, "clicks with preference, ours / plain", "LayerClicks/1", "PlainClicks/1");
    PrintBeside(reporter, "rectangles, ours / plain", "LayerRectangles", "PlainRectangles");
  });
}
