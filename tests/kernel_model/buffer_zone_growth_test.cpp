// Buffer zones of large objects: a country's outline or a long road of tens
// of thousands of vertices, or an outline crossing itself everywhere, is
// widened in a child process whose processor time is capped, and comes back
// as the swept region it should be, or refused with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <csignal>
#include <functional>
#include <numbers>
#include <vector>

#include "kernel/model/geometry/buffer_zone.h"
#include "kernel/model/objects/object_creation.h"
#include "layer_fixture.h"
#include "region_area.h"
#include "support/bounded_child.h"

namespace polvex {
namespace {

constexpr int kVertices = 32000;

// A ring of radius 1000 with a small wave along it, closed.
std::vector<TPointD> WavyRing() {
  std::vector<TPointD> ring;
  for (int i = 0; i < kVertices; ++i) {
    const double angle = 2 * std::numbers::pi * i / kVertices;
    const double radius = 1000 + 2 * std::sin(angle * 400);
    ring.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  ring.push_back(ring.front());
  return ring;
}

// A winding road 32,000 vertices long, a vertex every 10 units along x.
std::vector<TPointD> WindingRoad() {
  std::vector<TPointD> road;
  for (int i = 0; i < kVertices; ++i) road.push_back({10.0 * i, 100 * std::sin(2 * std::numbers::pi * i / 200)});
  return road;
}

double Length(const std::vector<TPointD>& line) {
  double length = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) length += std::hypot(line[i + 1].x - line[i].x, line[i + 1].y - line[i].y);
  return length;
}

// The zone at distance 50 of an object of the points and type, made in a
// child capped at 10 s of processor time: the child's exit code, which
// `verdict` gives from the layer and the zone's id.
int WidenedInBoundedChild(const std::vector<TPointD>& points, int32_t type,
                          const std::function<int(TLayer&, int32_t)>& verdict) {
  return pv_test::RunBounded(
      [&] {
        int32_t counter = 0;
        auto layer = testing::NewEmptyLayer(counter);
        const int32_t id = CreateObjFromPoints(*layer, points.data(), static_cast<int32_t>(points.size()), type, 300);
        return verdict(*layer, CreateBufferZone(*layer, *layer->GetObjById(id), 50, true, 300));
      },
      uint64_t{1} << 30, 10);
}

TEST(BufferZoneGrowth, ObjectsOfTensOfThousandsOfVerticesAreWidenedInBoundedTime) {
  const struct {
    const char* name;
    std::vector<TPointD> points;
    int32_t type;
    double expectedArea, tolerance;
  } cases[] = {
      // The wave (amplitude 2, wavelength about 16) is filled over by a distance of 50.
      {"area", WavyRing(), FT_REGION, std::numbers::pi * 1052 * 1052, 0.001},
      // Its bends are far wider than the distance: a band of twice the
      // distance along its length, with a half disc at each end.
      {"line", WindingRoad(), FT_POLYLINE, Length(WindingRoad()) * 100 + std::numbers::pi * 50 * 50, 0.001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int code = WidenedInBoundedChild(c.points, c.type, [&](TLayer& layer, int32_t zoneId) {
      const TFeatureM* zone = layer.GetObjById(zoneId);
      if (!zone) return 2;
      return std::abs(testing::RegionArea(*zone) / c.expectedArea - 1) < c.tolerance ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << (code == 128 + SIGXCPU || code == 128 + SIGKILL ? "out of time" : "wrong zone");
  }
}

// An outline through the corners of a square of side 2,000 and n random
// points of it, in random order, closed: its edges, 1,000 long on average,
// cross one another everywhere and their bands cover the whole square.
std::vector<TPointD> CrossingOutline(int n) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> at(0, 2000);
  std::vector<TPointD> ring{{0, 0}, {2000, 2000}, {0, 2000}, {2000, 0}};
  for (int i = 0; i < n; ++i) ring.push_back({at(random), at(random)});
  std::shuffle(ring.begin(), ring.end(), random);
  ring.push_back(ring.front());
  return ring;
}

// A star of n points on a circle of radius 1,000, each edge joining points
// a third of the circle apart: each crosses two thirds of the others, and
// the bands near the hole in its middle, where no vertex lies, cross one
// another as often.
std::vector<TPointD> Star(int n) {
  std::vector<TPointD> ring;
  for (int i = 0; i <= n; ++i) {
    const double angle = 2 * std::numbers::pi * double((int64_t{i} * (n / 3 + 1)) % n) / n;
    ring.push_back({1000 * std::cos(angle), 1000 * std::sin(angle)});
  }
  return ring;
}

TEST(BufferZoneGrowth, OutlinesCrossingThemselvesEverywhereAreWidenedOrRefusedInBoundedTime) {
  const struct {
    const char* name;
    std::vector<TPointD> points;
    double expectedArea;  // 0: refused
  } cases[] = {
      // Within the square grown by the distance with round corners, and
      // short of it by less than 2 %: its sides are no edges, and the zone
      // reaches the distance beyond the vertices nearest them, a few units in.
      {"random points", CrossingOutline(20000), 2000.0 * 2000 + 4 * 2000 * 50 + std::numbers::pi * 50 * 50},
      {"star", Star(10000), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int code = WidenedInBoundedChild(c.points, FT_REGION, [&](TLayer& layer, int32_t zoneId) {
      if (c.expectedArea == 0)
        return zoneId == -1 && layer.GetObjList().size() == 1 &&
                       testing::LastMessage() ==
                           "Error | Буферная зона не построена: объект пересекает сам себя слишком много раз"
                   ? 0
                   : 4;
      const TFeatureM* zone = layer.GetObjById(zoneId);
      if (!zone) return 2;
      const double area = testing::RegionArea(*zone);
      return area <= c.expectedArea && area > 0.98 * c.expectedArea ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << (code == 128 + SIGXCPU || code == 128 + SIGKILL ? "out of time"
                           : code == 4                                     ? "not refused with its message"
                                                                           : "wrong zone");
  }
}

}  // namespace
}  // namespace polvex
