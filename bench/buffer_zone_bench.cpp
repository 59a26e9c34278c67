// Buffer zones at 1,000, 32,000, 128,000 and 1,000,000 vertices, distance 50
// with 300 points a circle, as the kernel's interface makes them, of two
// kinds of shape:
// - detailed: one outline (a wavy ring of radius 10,000) and one road (a
//   winding line 20,000 long), the more vertices the finer they are drawn:
//   a vertex every 63 units of the ring at 1,000, every 0.06 at 1,000,000;
// - long: a wavy ring and a winding road that grow with their vertices, a
//   vertex every 6.3 and every 10 units whatever their count.
// The baseline is the zone of the same shape at 1,000 vertices, and the
// program prints how the time grew from it: a long shape's zone built in
// near-linear time grows about 32, 128 and 1,000 times; a detailed one's
// should grow less, its finest detail being lost within the arcs' own
// tolerance. Before timing, every zone is checked against the area the
// swept disc covers, worked out in closed form.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/geometry/buffer_zone.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_creation.h"

namespace {

using polvex::TPointD;

constexpr double kDistance = 50;
constexpr int32_t kArcPoints = 300;
constexpr int kSizes[] = {1000, 32000, 128000, 1000000};

// A ring of n vertices with a wave of amplitude 2 every 503 units along it,
// of `radius` (long: n, a vertex every 6.3 units; detailed: 10,000). Its
// bends are far wider than the distance.
std::vector<TPointD> WavyRing(int n, double radius) {
  const double waves = 2 * std::numbers::pi * radius / 503;
  std::vector<TPointD> ring;
  for (int i = 0; i < n; ++i) {
    const double angle = 2 * std::numbers::pi * i / n;
    const double r = radius + 2 * std::sin(angle * waves);
    ring.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  ring.push_back(ring.front());
  return ring;
}

// A road of n vertices winding 100 to either side every 2,000 units along x,
// `step` apart along x (long: 10; detailed: 20,000 / n).
std::vector<TPointD> WindingRoad(int n, double step) {
  std::vector<TPointD> road;
  for (int i = 0; i < n; ++i) road.push_back({step * i, 100 * std::sin(2 * std::numbers::pi * step * i / 2000)});
  return road;
}

enum class Kind { LongRing, LongRoad, DetailedRing, DetailedRoad };
constexpr Kind kKinds[] = {Kind::DetailedRing, Kind::DetailedRoad, Kind::LongRing, Kind::LongRoad};

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::LongRing: return "BM_LongRingZone";
    case Kind::LongRoad: return "BM_LongRoadZone";
    case Kind::DetailedRing: return "BM_DetailedRingZone";
    case Kind::DetailedRoad: return "BM_DetailedRoadZone";
  }
  return "";
}

bool IsRing(Kind kind) { return kind == Kind::LongRing || kind == Kind::DetailedRing; }

std::vector<TPointD> ShapeOf(Kind kind, int n) {
  switch (kind) {
    case Kind::LongRing: return WavyRing(n, n);
    case Kind::LongRoad: return WindingRoad(n, 10);
    case Kind::DetailedRing: return WavyRing(n, 10000);
    case Kind::DetailedRoad: return WindingRoad(n, 20000.0 / n);
  }
  return {};
}

double Length(const std::vector<TPointD>& line) {
  double length = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) length += std::hypot(line[i + 1].x - line[i].x, line[i + 1].y - line[i].y);
  return length;
}

double RingArea(const std::vector<TPointD>& ring) {
  double twice = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) twice += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
  return std::abs(twice) / 2;
}

// What a disc of radius d swept along the shape covers, where no bend is
// sharper than the distance: the area, plus a band of d along the outline
// and a whole disc for its turning; a band of 2d along a road with half a
// disc at each end.
double SweptArea(const std::vector<TPointD>& points, bool area) {
  const double disc = std::numbers::pi * kDistance * kDistance;
  return area ? RingArea(points) + Length(points) * kDistance + disc : Length(points) * 2 * kDistance + disc;
}

double RegionArea(const polvex::TFeatureM& region) {
  double total = 0;
  for (const polvex::TPartM& part : region.parts) {
    const std::vector<TPointD> ring(part.points.begin(), part.points.end());
    total += part.hole ? -RingArea(ring) : RingArea(ring);
  }
  return total;
}

struct Shape {
  int32_t counter = 0;
  polvex::TLayer layer{nullptr, "zones.tab", counter};
  int32_t id = -1;
  double sweptArea = 0;

  Shape(Kind kind, int n) {
    layer.OpenLay(true);
    const std::vector<TPointD> points = ShapeOf(kind, n);
    id = polvex::CreateObjFromPoints(layer, points.data(), static_cast<int32_t>(points.size()),
                                     IsRing(kind) ? polvex::FT_REGION : polvex::FT_POLYLINE, kArcPoints);
    sweptArea = SweptArea(points, IsRing(kind));
  }
  int32_t Zone() { return polvex::CreateBufferZone(layer, *layer.GetObjById(id), kDistance, true, kArcPoints); }
};

void Zone(benchmark::State& state, Kind kind) {
  Shape shape(kind, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const int32_t zone = shape.Zone();
    if (zone < 0) state.SkipWithError("no zone");
    state.PauseTiming();
    shape.layer.DeleteObj(zone);
    state.ResumeTiming();
  }
}

void BM_DetailedRingZone(benchmark::State& state) { Zone(state, Kind::DetailedRing); }
void BM_DetailedRoadZone(benchmark::State& state) { Zone(state, Kind::DetailedRoad); }
void BM_LongRingZone(benchmark::State& state) { Zone(state, Kind::LongRing); }
void BM_LongRoadZone(benchmark::State& state) { Zone(state, Kind::LongRoad); }
BENCHMARK(BM_DetailedRingZone)->Arg(1000)->Arg(32000)->Arg(128000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailedRoadZone)->Arg(1000)->Arg(32000)->Arg(128000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongRingZone)->Arg(1000)->Arg(32000)->Arg(128000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongRoadZone)->Arg(1000)->Arg(32000)->Arg(128000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Each zone once: its area within 0.1 % of the swept area.
bool ZonesAgree() {
  bool all = true;
  for (const Kind kind : kKinds)
    for (const int n : kSizes) {
      Shape shape(kind, n);
      const polvex::TFeatureM* zone = shape.layer.GetObjById(shape.Zone());
      const double found = zone ? RegionArea(*zone) : 0;
      char what[160];
      std::snprintf(what, sizeof what, "%s of %d vertices: zone area %.6g, swept area %.6g", NameOf(kind) + 3, n,
                    found, shape.sweptArea);
      all = bench::Agree(what, std::abs(found / shape.sweptArea - 1) < 1e-3, "more than 0.1 % apart") && all;
    }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, ZonesAgree, [](const bench::RatioReporter& reporter) {
    for (const Kind kind : kKinds) {
      const std::string name(NameOf(kind));
      const auto first = reporter.Time(name + "/1000");
      if (!first) continue;
      std::printf("%s growth from 1,000 vertices:", name.c_str());
      for (const int n : kSizes) {
        if (n == 1000) continue;
        if (const auto time = reporter.Time(name + "/" + std::to_string(n)))
          std::printf(" x%.1f at %d (%.2f s)", *time / *first, n, *time / 1e3);
      }
      std::printf("\n");
    }
  });
}
