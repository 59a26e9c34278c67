// Buffer zones at 1,000, 32,000, 128,000 and 1,000,000 vertices, distance 50
// with 300 points a circle, as the kernel's interface makes them, of two
// kinds of shape:
// - detailed: one outline (a wavy ring of radius 10,000) and one road (a
//   winding line 20,000 long), the more vertices the finer they are drawn:
//   a vertex every 63 units of the ring at 1,000, every 0.06 at 1,000,000;
// - long: a wavy ring and a winding road that grow with their vertices, a
//   vertex every 6.3 and every 10 units whatever their count;
// - spiky: a ring of radius 1,000 whose every vertex lies at a random radius
//   up to 20 farther out, as fine jagged detail or a hostile file gives: its
//   zone keeps only the spikes that reach the zone's edge, a few thousand
//   vertices whatever the count.
// - crossing: an outline through the corners of a square of side 2,000 and
//   random points of it, in random order, whose every edge crosses many
//   others: its zone is the square grown by about the distance, filled by
//   the even-odd rule.
// The crossing outline's like-for-like figure comes first: its zone at 1,000
// vertices against GEOS's buffer of the same outline with as many points a
// circle, its holes filled where they lie inside the outline by the same
// rule, timed in pairs, ours and GEOS's back to back, which goes first
// alternating (the median of the pairs' ratios); GEOS takes seconds for it,
// hence the few pairs, and far longer for more vertices.
// Beside it, the baseline of each shape is its zone at 1,000 vertices, and the
// program prints how the time grew from it: a long shape's zone built in
// near-linear time grows about 32, 128 and 1,000 times; a detailed one's
// should grow less, its finest detail being lost within the arcs' own
// tolerance; a spiky one's zone is no bigger than a detailed one's. Before
// timing, every zone is checked against the area the swept disc covers,
// worked out in closed form; a spiky one's, whose area has no closed form,
// by the distance from each of its vertices to the outline, which is the
// distance within the arcs' tolerance, and by its area, which lies between
// those of the zones of the rings through the lowest and the highest spikes;
// a crossing one's against GEOS's at 1,000 vertices (the Hausdorff distance
// and the area between them), and at every size by the distance from some of
// its vertices to the outline and by its area, within the square grown by
// the distance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/geos_zone.h"
#include "bench/paired_timing.h"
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

constexpr double kSpikyRadius = 1000, kSpikeHeight = 20;

// A ring of n vertices, each at a random radius between kSpikyRadius and
// kSpikeHeight more (the same draw every run), closed.
std::vector<TPointD> SpikyRing(int n) {
  std::mt19937 random(n);
  std::vector<TPointD> ring;
  for (int i = 0; i < n; ++i) {
    const double angle = 2 * std::numbers::pi * i / n;
    const double r = kSpikyRadius + kSpikeHeight * static_cast<double>(random() >> 8) / (1 << 24);
    ring.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  ring.push_back(ring.front());
  return ring;
}

constexpr double kCrossingSide = 2000;

// n vertices, the square's corners and random points of it (the same draw
// every run), in random order, closed.
std::vector<TPointD> CrossingOutline(int n) {
  std::mt19937 random(n);
  std::uniform_real_distribution<double> at(0, kCrossingSide);
  std::vector<TPointD> ring{{0, 0}, {kCrossingSide, kCrossingSide}, {0, kCrossingSide}, {kCrossingSide, 0}};
  while (ring.size() < static_cast<size_t>(n)) ring.push_back({at(random), at(random)});
  std::shuffle(ring.begin(), ring.end(), random);
  ring.push_back(ring.front());
  return ring;
}

enum class Kind { LongRing, LongRoad, DetailedRing, DetailedRoad, SpikyRing, CrossingOutline };
constexpr Kind kKinds[] = {Kind::CrossingOutline, Kind::SpikyRing, Kind::DetailedRing,
                           Kind::DetailedRoad,    Kind::LongRing,  Kind::LongRoad};

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::LongRing: return "BM_LongRingZone";
    case Kind::LongRoad: return "BM_LongRoadZone";
    case Kind::DetailedRing: return "BM_DetailedRingZone";
    case Kind::DetailedRoad: return "BM_DetailedRoadZone";
    case Kind::SpikyRing: return "BM_SpikyRingZone";
    case Kind::CrossingOutline: return "BM_CrossingOutlineZone";
  }
  return "";
}

bool IsRing(Kind kind) { return kind != Kind::LongRoad && kind != Kind::DetailedRoad; }

std::vector<TPointD> ShapeOf(Kind kind, int n) {
  switch (kind) {
    case Kind::LongRing: return WavyRing(n, n);
    case Kind::LongRoad: return WindingRoad(n, 10);
    case Kind::DetailedRing: return WavyRing(n, 10000);
    case Kind::DetailedRoad: return WindingRoad(n, 20000.0 / n);
    case Kind::SpikyRing: return SpikyRing(n);
    case Kind::CrossingOutline: return CrossingOutline(n);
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
  std::vector<TPointD> points;

  Shape(Kind kind, int n) {
    layer.OpenLay(true);
    points = ShapeOf(kind, n);
    id = polvex::CreateObjFromPoints(layer, points.data(), static_cast<int32_t>(points.size()),
                                     IsRing(kind) ? polvex::FT_REGION : polvex::FT_POLYLINE, kArcPoints);
    // A crossing outline's zone lies within its square grown by the distance.
    sweptArea = kind == Kind::CrossingOutline
                    ? kCrossingSide * kCrossingSide + 4 * kCrossingSide * kDistance + std::numbers::pi * kDistance * kDistance
                    : SweptArea(points, IsRing(kind));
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
void BM_SpikyRingZone(benchmark::State& state) { Zone(state, Kind::SpikyRing); }
void BM_CrossingOutlineZone(benchmark::State& state) { Zone(state, Kind::CrossingOutline); }
BENCHMARK(BM_DetailedRingZone)->Arg(1000)->Arg(32000)->Arg(128000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailedRoadZone)->Arg(1000)->Arg(32000)->Arg(128000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongRingZone)->Arg(1000)->Arg(32000)->Arg(128000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongRoadZone)->Arg(1000)->Arg(32000)->Arg(128000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpikyRingZone)->Arg(1000)->Arg(32000)->Arg(128000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossingOutlineZone)->Arg(1000)->Arg(32000)->Arg(128000)->Arg(1000000)->Unit(benchmark::kMillisecond);

const double kArcTolerance = kDistance * (1 - std::cos(std::numbers::pi / kArcPoints));

// The distance from p to the ring's edge from vertex i to the next.
double DistanceToEdge(const TPointD& p, const std::vector<TPointD>& ring, size_t i) {
  const TPointD& a = ring[i];
  const double dx = ring[i + 1].x - a.x, dy = ring[i + 1].y - a.y, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// The distance from each vertex of the zone's outline to the ring, the
// farthest from kDistance it is; segments found through buckets a distance
// wide.
double FarthestFromDistance(const polvex::TFeatureM& zone, const std::vector<TPointD>& ring) {
  const double bucket = kDistance, reach = kSpikyRadius + kSpikeHeight + 2 * kDistance;
  const int side = static_cast<int>(std::ceil(2 * reach / bucket));
  const auto at = [&](double v) { return std::clamp(static_cast<int>((v + reach) / bucket), 0, side - 1); };
  std::vector<std::vector<size_t>> segments(static_cast<size_t>(side) * side);
  for (size_t i = 0; i + 1 < ring.size(); ++i)
    for (int y = at(std::min(ring[i].y, ring[i + 1].y)); y <= at(std::max(ring[i].y, ring[i + 1].y)); ++y)
      for (int x = at(std::min(ring[i].x, ring[i + 1].x)); x <= at(std::max(ring[i].x, ring[i + 1].x)); ++x)
        segments[static_cast<size_t>(y) * side + x].push_back(i);
  double farthest = 0;
  for (const polvex::TPartM& part : zone.parts)
    for (const TPointD& p : part.points) {
      double nearest = 1e308;
      for (int y = std::max(at(p.y) - 2, 0); y <= std::min(at(p.y) + 2, side - 1); ++y)
        for (int x = std::max(at(p.x) - 2, 0); x <= std::min(at(p.x) + 2, side - 1); ++x)
          for (const size_t i : segments[static_cast<size_t>(y) * side + x]) {
            nearest = std::min(nearest, DistanceToEdge(p, ring, i));
          }
      farthest = std::max(farthest, std::abs(nearest - kDistance));
    }
  return farthest;
}

// A spiky ring's zone: its vertices at the distance within twice the arcs'
// tolerance (the outline is simplified within it, and the arcs fall short
// of their circles by as much), its area between those of the zones of the
// rings through the lowest and the highest spikes.
bool SpikyZoneAgrees(int n) {
  Shape shape(Kind::SpikyRing, n);
  const polvex::TFeatureM* zone = shape.layer.GetObjById(shape.Zone());
  const double tolerance = kArcTolerance;
  const double stray = zone ? FarthestFromDistance(*zone, shape.points) : 1e308, area = zone ? RegionArea(*zone) : 0;
  const double smallest = std::numbers::pi * std::pow(kSpikyRadius + kDistance - 2 * tolerance, 2);
  const double largest = std::numbers::pi * std::pow(kSpikyRadius + kSpikeHeight + kDistance, 2);
  size_t vertices = 0;
  if (zone)
    for (const polvex::TPartM& part : zone->parts) vertices += part.points.size();
  char what[200];
  std::snprintf(what, sizeof what, "SpikyRingZone of %d vertices: %zu zone vertices, farthest %.5f from the distance, area %.6g",
                n, vertices, stray, area);
  return bench::Agree(what, stray <= 2 * tolerance * 1.01 && area > smallest && area < largest,
                      "off the distance or outside the rings' zones");
}

constexpr int kGeosSize = 1000;

// The farthest from kDistance that the distance to the outline is, over
// about 100 of the zone's vertices, each measured to every edge.
double SampledFarthestFromDistance(const polvex::TFeatureM& zone, const std::vector<TPointD>& ring) {
  size_t vertices = 0;
  for (const polvex::TPartM& part : zone.parts) vertices += part.points.size();
  const size_t every = std::max<size_t>(1, vertices / 100);
  double farthest = 0;
  size_t at = 0;
  for (const polvex::TPartM& part : zone.parts)
    for (const TPointD& p : part.points) {
      if (at++ % every) continue;
      double nearest = 1e308;
      for (size_t i = 0; i + 1 < ring.size(); ++i) {
        nearest = std::min(nearest, DistanceToEdge(p, ring, i));
      }
      farthest = std::max(farthest, std::abs(nearest - kDistance));
    }
  return farthest;
}

// A crossing outline's zone: its vertices at the distance within twice the
// arcs' tolerance, its area within the square grown by the distance and
// short of it by less than a tenth (its sides are no edges, and the zone
// reaches the distance beyond the vertices nearest them); at 1,000 vertices
// within twice the arcs' tolerance of GEOS's (Hausdorff distance) and the
// area between them no more than a band of that tolerance along its outline.
bool CrossingZoneAgrees(int n, const bench::GeosZones& geos) {
  Shape shape(Kind::CrossingOutline, n);
  const polvex::TFeatureM* zone = shape.layer.GetObjById(shape.Zone());
  if (!zone) return bench::Agree("CrossingOutlineZone of " + std::to_string(n) + " vertices", false, "no zone");
  const double stray = SampledFarthestFromDistance(*zone, shape.points), area = RegionArea(*zone);
  char what[300];
  const int written = std::snprintf(what, sizeof what,
                                    "CrossingOutlineZone of %d vertices: %zu parts, farthest %.5f from the distance, "
                                    "area %.6g of at most %.6g",
                                    n, zone->parts.size(), stray, area, shape.sweptArea);
  bool same = stray <= 2 * kArcTolerance * 1.01 && area <= shape.sweptArea && area > 0.9 * shape.sweptArea;
  if (n == kGeosSize) {
    const auto theirs = geos.EvenOddZone(shape.points, kDistance, kArcPoints / 4);
    const auto ours = geos.Region(*zone);
    const auto difference = theirs && ours ? geos.Compare(ours.get(), theirs.get()) : std::nullopt;
    if (!difference) return bench::Agree(what, false, "GEOS failed");
    std::snprintf(what + written, sizeof what - static_cast<size_t>(written),
                  "; against GEOS's: Hausdorff %.5f, area between %.4g", difference->hausdorff, difference->between);
    same = same && difference->hausdorff <= 2 * kArcTolerance && difference->between <= kArcTolerance * difference->outline;
  }
  return bench::Agree(what, same, "off the distance, outside the grown square or apart from GEOS's");
}

// Each zone once: its area within 0.1 % of the swept area.
bool ZonesAgree() {
  const bench::GeosZones geos;
  bool all = true;
  for (const Kind kind : kKinds)
    for (const int n : kSizes) {
      if (kind == Kind::SpikyRing) {
        all = SpikyZoneAgrees(n) && all;
        continue;
      }
      if (kind == Kind::CrossingOutline) {
        all = CrossingZoneAgrees(n, geos) && all;
        continue;
      }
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

// Like for like: the crossing outline's zone at 1,000 vertices, ours and
// GEOS's (the even-odd zone as the agreement made it) timed in pairs.
void PrintLikeForLike() {
  const bench::GeosZones geos;
  Shape shape(Kind::CrossingOutline, kGeosSize);
  const auto seconds = [](auto&& work) -> std::optional<double> {
    const auto start = std::chrono::steady_clock::now();
    if (!work()) return std::nullopt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const auto figures = bench::TimeInPairs(
      [&] {
        int32_t zone = -1;
        const auto time = seconds([&] { return (zone = shape.Zone()) >= 0; });
        shape.layer.DeleteObj(zone);
        return time;
      },
      [&] { return seconds([&] { return geos.EvenOddZone(shape.points, kDistance, kArcPoints / 4) != nullptr; }); }, 3);
  if (!figures) {
    std::printf("like for like: BM_CrossingOutlineZone/%d against GEOS: a zone failed\n", kGeosSize);
    return;
  }
  std::printf("like for like: BM_CrossingOutlineZone/%d, ours / GEOS's even-odd buffer of the same outline: %.4f "
              "(median of %d pairs' ratios, zones made back to back; %.1f ms against %.1f ms)\n",
              kGeosSize, figures->ratio, figures->pairs, figures->ours * 1e3, figures->baseline * 1e3);
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  return bench::RunBenchmarksLikeForLikeFirst(argc, argv, ZonesAgree, PrintLikeForLike, [](const bench::RatioReporter& reporter) {
    for (const Kind kind : kKinds) {
      const std::string name(NameOf(kind));
      const auto first = reporter.Time(name + "/1000");
      if (!first) continue;
      std::printf("beside: %s growth from 1,000 vertices:", name.c_str());
      for (const int n : kSizes) {
        if (n == 1000) continue;
        if (const auto time = reporter.Time(name + "/" + std::to_string(n)))
          std::printf(" x%.1f at %d (%.2f s)", *time / *first, n, *time / 1e3);
      }
      std::printf("\n");
    }
  });
}
