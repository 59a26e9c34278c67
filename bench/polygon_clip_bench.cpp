// 10 000 seeded pairs of polygons (50-200 vertices, every fourth with a hole)
// intersected and united through the kernel's clipping bridge against Clipper
// called directly on the same pairs (integer paths made before the timing, the
// same even-odd fill and result tree), and the time to make regions of the
// intersections. Before timing, both sides' results are compared over all
// pairs: the same number of rings and vertices and the same area; that
// agreement is printed first. Then the like-for-like ratios bridge / direct,
// from passes over all pairs in pairs, the bridge's and Clipper's back to
// back, which goes first alternating (the median of the pairs' ratios; see
// paired_timing.h); then the benchmark table, and beside it the ratios of its
// medians and what making regions costs against the bridge's intersection.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/geometry/gpc_regions.h"
#include "kernel/model/geometry/polygon_clip.h"

namespace {

using polvex::GpcPolygonPtr;

constexpr int kPairs = 10000;

// A star-shaped ring around the centre: simple, whatever its radii.
std::vector<TPointD> Star(std::mt19937& random, double cx, double cy, double rmin, double rmax, int n) {
  std::uniform_real_distribution<double> radius(rmin, rmax);
  std::vector<TPointD> ring;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n, r = radius(random);
    ring.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return ring;
}

GpcPolygonPtr RandomPolygon(std::mt19937& random, double cx, double cy, bool withHole) {
  std::uniform_int_distribution<int> vertices(50, 200);
  const std::vector<TPointD> outer = Star(random, cx, cy, 60, 100, vertices(random));
  GpcPolygonPtr polygon = polvex::NewGpcPolygon(withHole ? 2 : 1);
  polvex::SetGpcContour(*polygon, 0, outer.data(), static_cast<int32_t>(outer.size()), 0);
  if (withHole) {
    const std::vector<TPointD> hole = Star(random, cx, cy, 20, 50, vertices(random));
    polvex::SetGpcContour(*polygon, 1, hole.data(), static_cast<int32_t>(hole.size()), 1);
  }
  return polygon;
}

struct Pair {
  GpcPolygonPtr subject, clip;
  ClipperLib::Paths subjectPaths, clipPaths;
  double scale = 1;  // integer units per map unit
};

// The integers the bridge would make: the pair's box centred on 0, scaled by a
// power of two up to 2^52.
void MakePaths(Pair& pair) {
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  for (const PvGpcPolygon* p : {pair.subject.get(), pair.clip.get()})
    for (int32_t c = 0; c < p->num_contours; ++c)
      for (int32_t i = 0; i < p->contour[c].num_vertices; ++i) {
        const TPointD v = p->contour[c].vertex[i];
        xmin = std::min(xmin, v.x), xmax = std::max(xmax, v.x), ymin = std::min(ymin, v.y), ymax = std::max(ymax, v.y);
      }
  const double ox = xmin + (xmax - xmin) / 2, oy = ymin + (ymax - ymin) / 2;
  int exponent = 0;
  std::frexp(std::max(xmax - ox, ymax - oy), &exponent);
  const double scale = std::ldexp(1.0, 52 - exponent);
  pair.scale = scale;
  auto paths = [&](const PvGpcPolygon& p) {
    ClipperLib::Paths out(static_cast<size_t>(p.num_contours));
    for (int32_t c = 0; c < p.num_contours; ++c)
      for (int32_t i = 0; i < p.contour[c].num_vertices; ++i)
        out[static_cast<size_t>(c)].emplace_back(std::llround((p.contour[c].vertex[i].x - ox) * scale),
                                                 std::llround((p.contour[c].vertex[i].y - oy) * scale));
    return out;
  };
  pair.subjectPaths = paths(*pair.subject);
  pair.clipPaths = paths(*pair.clip);
}

const std::vector<Pair>& ThePairs() {
  static const std::vector<Pair> pairs = [] {
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> place(0, 10000), shift(-80, 80);
    std::vector<Pair> out(kPairs);
    for (int i = 0; i < kPairs; ++i) {
      const double cx = place(random), cy = place(random);
      out[i].subject = RandomPolygon(random, cx, cy, i % 4 == 0);
      out[i].clip = RandomPolygon(random, cx + shift(random), cy + shift(random), i % 4 == 2);
      MakePaths(out[i]);
    }
    return out;
  }();
  return pairs;
}

void BridgePass(int32_t operation) {
  for (const Pair& pair : ThePairs()) benchmark::DoNotOptimize(polvex::ClipGPCObjs(operation, *pair.subject, *pair.clip));
}

void Bridge(benchmark::State& state, int32_t operation) {
  for (auto _ : state) BridgePass(operation);
}

void ClipDirectly(const Pair& pair, ClipperLib::ClipType type, ClipperLib::PolyTree& tree) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(pair.subjectPaths, ClipperLib::ptSubject, true);
  clipper.AddPaths(pair.clipPaths, ClipperLib::ptClip, true);
  clipper.Execute(type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
}

void DirectPass(ClipperLib::ClipType type) {
  for (const Pair& pair : ThePairs()) {
    ClipperLib::PolyTree tree;
    ClipDirectly(pair, type, tree);
    benchmark::DoNotOptimize(tree.Total());
  }
}

void Direct(benchmark::State& state, ClipperLib::ClipType type) {
  for (auto _ : state) DirectPass(type);
}

// What the results of all pairs come to: rings, vertices and the area (holes taken off).
struct Totals {
  long long rings = 0, vertices = 0;
  double area = 0;
};

void AddBridgeResult(const PvGpcPolygon& result, Totals& totals) {
  for (int32_t c = 0; c < result.num_contours; ++c) {
    const PvGpcContour& ring = result.contour[c];
    double twice = 0;
    for (int32_t i = 0; i < ring.num_vertices; ++i) {
      const TPointD a = ring.vertex[i], b = ring.vertex[(i + 1) % ring.num_vertices];
      twice += a.x * b.y - b.x * a.y;
    }
    ++totals.rings;
    totals.vertices += ring.num_vertices;
    totals.area += (result.hole && result.hole[c] ? -1 : 1) * std::fabs(twice) / 2;
  }
}

void AddDirectResult(const ClipperLib::PolyTree& tree, double scale, Totals& totals) {
  for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
    ++totals.rings;
    totals.vertices += static_cast<long long>(node->Contour.size());
    totals.area += (node->IsHole() ? -1 : 1) * std::fabs(ClipperLib::Area(node->Contour)) / (scale * scale);
  }
}

struct Operation {
  const char* name;
  int32_t operation;
  ClipperLib::ClipType type;
};
constexpr Operation kOperations[] = {{"intersection", polvex::GPC_INT, ClipperLib::ctIntersection},
                                     {"union", polvex::GPC_UNION, ClipperLib::ctUnion}};

bool SidesAgree() {
  bool agreed = true;
  for (const Operation& operation : kOperations) {
    Totals bridge, direct;
    for (const Pair& pair : ThePairs()) {
      AddBridgeResult(*polvex::ClipGPCObjs(operation.operation, *pair.subject, *pair.clip), bridge);
      ClipperLib::PolyTree tree;
      ClipDirectly(pair, operation.type, tree);
      AddDirectResult(tree, pair.scale, direct);
    }
    const bool same = bridge.rings == direct.rings && bridge.vertices == direct.vertices &&
                      std::fabs(bridge.area - direct.area) <= 1e-9 * std::fabs(direct.area);
    char figures[200];
    std::snprintf(figures, sizeof figures, "%s of %d pairs: %lld rings, %lld vertices, area %.6g", operation.name,
                  kPairs, bridge.rings, bridge.vertices, bridge.area);
    char other[200];
    std::snprintf(other, sizeof other, "Clipper: %lld rings, %lld vertices, area %.6g", direct.rings, direct.vertices,
                  direct.area);
    agreed &= bench::Agree(std::string(figures) + ", the same from Clipper", same, other);
  }
  return agreed;
}

void Regions(benchmark::State& state) {
  std::vector<GpcPolygonPtr> results;
  for (const Pair& pair : ThePairs()) results.push_back(polvex::ClipGPCObjs(polvex::GPC_INT, *pair.subject, *pair.clip));
  for (auto _ : state) {
    state.PauseTiming();
    int32_t counter = 0;
    polvex::TLayer layer(nullptr, "bench.tab", counter);
    layer.OpenLay(true);
    state.ResumeTiming();
    for (const GpcPolygonPtr& result : results) benchmark::DoNotOptimize(polvex::SetGPCObj(layer, *result));
  }
}

BENCHMARK_CAPTURE(Bridge, Intersection, polvex::GPC_INT)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Direct, Intersection, ClipperLib::ctIntersection)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Bridge, Union, polvex::GPC_UNION)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Direct, Union, ClipperLib::ctUnion)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Regions)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarksLikeForLikeFirst(
      argc, argv, SidesAgree,
      [] {
        for (const Operation& operation : kOperations)
          bench::PrintLikeForLike(std::string(operation.name) + " of every pair, bridge / direct",
                                  bench::TimeCallsInPairs([&] { BridgePass(operation.operation); },
                                                          [&] { DirectPass(operation.type); }, 9));
      },
      [](const bench::RatioReporter& reporter) {
        bench::PrintBeside(reporter, "intersection of every pair, bridge / direct", "Bridge/Intersection",
                           "Direct/Intersection");
        bench::PrintBeside(reporter, "union of every pair, bridge / direct", "Bridge/Union", "Direct/Union");
        bench::PrintBeside(reporter, "regions of the intersections / bridge intersection", "Regions",
                           "Bridge/Intersection");
      });
}
