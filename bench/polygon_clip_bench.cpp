// 10 000 seeded pairs of polygons (50-200 vertices, every fourth with a hole)
// intersected and united through the kernel's clipping bridge against Clipper
// called directly on the same pairs (integer paths made before the timing, the
// same even-odd fill and result tree), and the time to make regions of the
// intersections. Prints the ratios bridge / direct and regions / bridge.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

void Bridge(benchmark::State& state, int32_t operation) {
  const std::vector<Pair>& pairs = ThePairs();
  for (auto _ : state)
    for (const Pair& pair : pairs) benchmark::DoNotOptimize(polvex::ClipGPCObjs(operation, *pair.subject, *pair.clip));
}

void Direct(benchmark::State& state, ClipperLib::ClipType type) {
  const std::vector<Pair>& pairs = ThePairs();
  for (auto _ : state)
    for (const Pair& pair : pairs) {
      ClipperLib::Clipper clipper;
      clipper.AddPaths(pair.subjectPaths, ClipperLib::ptSubject, true);
      clipper.AddPaths(pair.clipPaths, ClipperLib::ptClip, true);
      ClipperLib::PolyTree tree;
      clipper.Execute(type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
      benchmark::DoNotOptimize(tree.Total());
    }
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

BENCHMARK_CAPTURE(Bridge, Intersection, polvex::GPC_INT)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(Direct, Intersection, ClipperLib::ctIntersection)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(Bridge, Union, polvex::GPC_UNION)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(Direct, Union, ClipperLib::ctUnion)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Regions)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    auto ratio = [&](const char* label, const char* ours, const char* base) {
      const std::optional<double> a = reporter.Time(ours), b = reporter.Time(base);
      if (a && b && *b > 0) std::printf("%s: %.3f\n", label, *a / *b);
    };
    ratio("ratio bridge/direct, intersection", "Bridge/Intersection", "Direct/Intersection");
    ratio("ratio bridge/direct, union", "Bridge/Union", "Direct/Union");
    ratio("ratio regions of the intersections / bridge intersection", "Regions", "Bridge/Intersection");
  });
}
