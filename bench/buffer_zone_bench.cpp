// Buffer zones of a wavy ring (an outline) and a winding road at 1,000, 8,000
// and 32,000 vertices, each vertex a like distance from the next, distance 50
// with 300 points a circle, as the kernel's interface makes them. Prints how the time grows from 1,000 vertices: a
// zone built in near-linear time grows about 8 and 32 times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "kernel/model/geometry/buffer_zone.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_creation.h"

namespace {

using polvex::TPointD;

std::vector<TPointD> WavyRing(int n) {
  std::vector<TPointD> ring;
  for (int i = 0; i < n; ++i) {
    const double angle = 2 * std::numbers::pi * i / n;
    const double radius = n + 2 * std::sin(angle * n / 80);  // a vertex every 6.3 units
    ring.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  ring.push_back(ring.front());
  return ring;
}

std::vector<TPointD> WindingRoad(int n) {
  std::vector<TPointD> road;
  for (int i = 0; i < n; ++i) road.push_back({10.0 * i, 100 * std::sin(2 * std::numbers::pi * i / 200)});
  return road;
}

void Zone(benchmark::State& state, bool area) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<TPointD> points = area ? WavyRing(n) : WindingRoad(n);
  int32_t counter = 0;
  polvex::TLayer layer(nullptr, "zones.tab", counter);
  layer.OpenLay(true);
  const int32_t id = polvex::CreateObjFromPoints(layer, points.data(), static_cast<int32_t>(points.size()),
                                                 area ? polvex::FT_REGION : polvex::FT_POLYLINE, 300);
  for (auto _ : state) {
    const int32_t zone = polvex::CreateBufferZone(layer, *layer.GetObjById(id), 50, true, 300);
    if (zone < 0) state.SkipWithError("no zone");
  }
}

void BM_AreaZone(benchmark::State& state) { Zone(state, true); }
void BM_RoadZone(benchmark::State& state) { Zone(state, false); }
BENCHMARK(BM_AreaZone)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadZone)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* kind : {"BM_AreaZone", "BM_RoadZone"}) {
    const std::string name(kind);
    const auto first = reporter.Time(name + "/1000"), eight = reporter.Time(name + "/8000"),
               last = reporter.Time(name + "/32000");
    if (first && eight && last)
      std::printf("%s growth from 1,000 vertices: x%.1f at 8,000, x%.1f at 32,000\n", kind, *eight / *first,
                  *last / *first);
  }
  return 0;
}
