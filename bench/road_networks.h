#pragma once
// Seeded road networks for the road-graph benchmark: roads as segments
// between map positions, with a price for each direction. Ends that meet
// have bit-identical coordinates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace bench {

struct Segment {
  double x1, y1, x2, y2, priceF, priceB;
};

struct RoadNetwork {
  std::vector<Segment> roads;
  double side = 0;  // the network lies in 0 .. side (lattices: -1 .. side)
};

// A jittered k x k lattice, 10 % of its edges removed, prices per direction
// length x U(1, 3), 5 % one-way; `fast`: every tenth row and column costs a fifth.
inline RoadNetwork Lattice(int k, bool fast, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3), factor(1, 3), unit(0, 1);
  std::vector<double> xs(static_cast<size_t>(k) * k), ys(xs.size());
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i) {
      xs[j * k + i] = i + jitter(random);
      ys[j * k + i] = j + jitter(random);
    }
  RoadNetwork network{{}, double(k)};
  auto add = [&](int a, int b, bool onFastLine) {
    if (unit(random) < 0.1) return;
    const double length = std::hypot(xs[b] - xs[a], ys[b] - ys[a]);
    const double scale = fast && onFastLine ? 0.2 : 1.0;
    Segment s{xs[a], ys[a], xs[b], ys[b], length * factor(random) * scale, length * factor(random) * scale};
    if (unit(random) < 0.05) s.priceB = -1;
    network.roads.push_back(s);
  };
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i) {
      if (i + 1 < k) add(j * k + i, j * k + i + 1, j % 10 == 0);
      if (j + 1 < k) add(j * k + i, (j + 1) * k + i, i % 10 == 0);
    }
  return network;
}

// `count` random points in a square of one point per unit area, joined as a
// Gabriel graph (two points are joined when no third lies in the circle on
// their joining segment as diameter), roads up to 3 units long: a mean degree
// near 4, like a road map. Prices per direction length x U(1, 2), all
// distinct; 5 % of the roads three times faster.
inline RoadNetwork GabrielRoads(int count, unsigned seed) {
  std::mt19937_64 random(seed);
  const double side = std::sqrt(double(count));
  std::uniform_real_distribution<double> place(0, side), factor(1, 2), unit(0, 1);
  std::vector<double> xs(count), ys(count);
  for (int i = 0; i < count; ++i) {
    xs[i] = place(random);
    ys[i] = place(random);
  }
  // Points by unit cell.
  const int cells = static_cast<int>(std::ceil(side));
  auto cellOf = [&](double v) { return std::min(cells - 1, static_cast<int>(v)); };
  std::vector<int> first(static_cast<size_t>(cells) * cells + 1, 0), members(count);
  for (int i = 0; i < count; ++i) ++first[cellOf(ys[i]) * cells + cellOf(xs[i]) + 1];
  for (size_t c = 1; c < first.size(); ++c) first[c] += first[c - 1];
  std::vector<int> fill(first.begin(), first.end() - 1);
  for (int i = 0; i < count; ++i) members[fill[cellOf(ys[i]) * cells + cellOf(xs[i])]++] = i;

  constexpr int kReach = 3;
  RoadNetwork network{{}, side};
  std::vector<std::pair<double, int>> near;  // squared distance, point
  for (int u = 0; u < count; ++u) {
    near.clear();
    const int cx = cellOf(xs[u]), cy = cellOf(ys[u]);
    for (int y = std::max(0, cy - kReach); y <= std::min(cells - 1, cy + kReach); ++y)
      for (int x = std::max(0, cx - kReach); x <= std::min(cells - 1, cx + kReach); ++x)
        for (int m = first[y * cells + x]; m < first[y * cells + x + 1]; ++m) {
          const int w = members[m];
          const double d = (xs[w] - xs[u]) * (xs[w] - xs[u]) + (ys[w] - ys[u]) * (ys[w] - ys[u]);
          if (w != u && d <= kReach * kReach) near.emplace_back(d, w);
        }
    std::sort(near.begin(), near.end());
    for (size_t i = 0; i < near.size(); ++i) {
      const int v = near[i].second;
      if (v < u) continue;  // joined from v's side
      const double mx = (xs[u] + xs[v]) / 2, my = (ys[u] + ys[v]) / 2, r2 = near[i].first / 4;
      bool empty = true;
      // A point in the circle is nearer to u than v is.
      for (size_t j = 0; j < i && empty; ++j) {
        const int w = near[j].second;
        empty = (xs[w] - mx) * (xs[w] - mx) + (ys[w] - my) * (ys[w] - my) >= r2;
      }
      if (!empty) continue;
      const double length = std::sqrt(near[i].first);
      const double speed = unit(random) < 0.05 ? 3 : 1;
      network.roads.push_back(
          Segment{xs[u], ys[u], xs[v], ys[v], length * factor(random) / speed, length * factor(random) / speed});
    }
  }
  return network;
}

// How many prices (both directions of every road, open ones only) occur more than once.
inline size_t RepeatedPrices(const RoadNetwork& network) {
  std::vector<double> prices;
  for (const Segment& s : network.roads) {
    if (s.priceF > 0) prices.push_back(s.priceF);
    if (s.priceB > 0) prices.push_back(s.priceB);
  }
  std::sort(prices.begin(), prices.end());
  return static_cast<size_t>(prices.end() - std::unique(prices.begin(), prices.end()));
}

}  // namespace bench
