// Least-price paths on seeded road networks: TCommiVoyager's FindPath and
// EvalPricePoints against the Boost Graph Library's Dijkstra on a graph built
// from our own snapped points and roads. Every path price and every label must
// match BGL's distance (relative 1e-12); any larger difference fails the run.
// Prints build times, the time ratios (ours / BGL) with the queue pops and
// relaxations of both per search, the same queries with the graph's blocks in
// its scratch file, and the peak memory of the run.
#include <benchmark/benchmark.h>

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "kernel/roads/road_graph.h"

namespace {

using polvex::TCommiVoyager;
using BglGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property,
                                                   boost::property<boost::edge_weight_t, double>>;

struct Segment {
  double x1, y1, x2, y2, priceF, priceB;
};

// A jittered k x k lattice, 10 % of its edges removed, prices per direction
// length x U(1, 3), 5 % one-way; `fast`: every tenth row and column costs a fifth.
std::vector<Segment> Lattice(int k, bool fast, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3), factor(1, 3), unit(0, 1);
  std::vector<double> xs(static_cast<size_t>(k) * k), ys(xs.size());
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i) {
      xs[j * k + i] = i + jitter(random);
      ys[j * k + i] = j + jitter(random);
    }
  std::vector<Segment> roads;
  auto add = [&](int a, int b, bool onFastLine) {
    if (unit(random) < 0.1) return;
    const double length = std::hypot(xs[b] - xs[a], ys[b] - ys[a]);
    const double scale = fast && onFastLine ? 0.2 : 1.0;
    Segment s{xs[a], ys[a], xs[b], ys[b], length * factor(random) * scale, length * factor(random) * scale};
    if (unit(random) < 0.05) s.priceB = -1;
    roads.push_back(s);
  };
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i) {
      if (i + 1 < k) add(j * k + i, j * k + i + 1, j % 10 == 0);
      if (j + 1 < k) add(j * k + i, (j + 1) * k + i, i % 10 == 0);
    }
  return roads;
}

// Processor time of this thread: other programs on a busy machine do not
// count, and ours and BGL's queries alternate so that both see the same load.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Seconds(double since) { return Now() - since; }

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The work of a batch of searches: points (vertices) taken from the queue and
// prices offered along arcs (edges examined).
struct Work {
  int64_t pops = 0, relaxations = 0;
};

struct StopAtTarget : boost::default_dijkstra_visitor {
  StopAtTarget(size_t t, Work& w) : target(t), work(&w) {}
  template <typename V, typename G>
  void examine_vertex(V v, const G&) const {
    ++work->pops;
    if (static_cast<size_t>(v) == target) throw 0;
  }
  template <typename E, typename G>
  void examine_edge(E, const G&) const {
    ++work->relaxations;
  }
  size_t target;
  Work* work;
};

void PrintWork(const Work& ours, const Work& theirs, size_t searches) {
  const double n = static_cast<double>(searches);
  std::printf("    per search: pops ours %.0f, BGL %.0f (x%.2f); relaxations ours %.0f, BGL %.0f (x%.2f)\n",
              ours.pops / n, theirs.pops / n, double(ours.pops) / double(theirs.pops), ours.relaxations / n,
              theirs.relaxations / n, double(ours.relaxations) / double(theirs.relaxations));
}

class Contest {
 public:
  Contest(const char* name, const std::vector<Segment>& roads, int k) : name_(name), roads_(roads), k_(k) {}

  bool Run() {
    std::printf("\n%s: %zu roads\n", name_, roads_.size());
    BuildOurs();
    BuildBgl();
    Pairs();
    if (!ok_) return false;
    OneToAll();
    if (!ok_) return false;
    if (!graph_->SetOwner(0)) {
      std::printf("  scratch file: could not move the blocks\n");
      return false;
    }
    std::printf("  blocks in the scratch file:\n");
    Pairs();
    OneToAll();
    return ok_;
  }

 private:
  void BuildOurs() {
    const polvex::TRectD box{-1, -1, double(k_), double(k_)};
    const auto n = static_cast<int32_t>(roads_.size());
    for (int variant = 0; variant < 2; ++variant) {
      const auto start = Now();
      const int32_t depth = variant == 0 ? TCommiVoyager::DefaultDepth(n) : TCommiVoyager::DepthWithOffset(n, 0);
      auto graph = TCommiVoyager::Create(n, depth, box, 1e-6);
      for (int32_t i = 0; i < n; ++i) {
        const Segment& s = roads_[i];
        graph->AddRoad(i, s.x1, s.y1, s.x2, s.y2, s.priceF, s.priceB);
      }
      std::printf("  build %-22s %8.3f s (%d x %d cells)\n",
                  variant == 0 ? "CreateCommiVoyager" : "CreateCommiVoyagerEx 0", Seconds(start),
                  graph->Grid().CellsPerSide(), graph->Grid().CellsPerSide());
      if (variant == 0) graph_ = std::move(graph);
    }
  }

  void BuildBgl() {
    const auto start = Now();
    std::vector<std::pair<size_t, size_t>> arcs;
    std::vector<double> prices;
    for (int32_t r = 0; r < graph_->GetCountRoads(); ++r) {
      polvex::TCVRoad road;
      graph_->GetInfoRoad(r, road);
      if (road.priceF > 0 && road.priceF < polvex::kGeoInfinity) {
        arcs.emplace_back(road.from, road.to);
        prices.push_back(road.priceF);
      }
      if (road.priceB > 0 && road.priceB < polvex::kGeoInfinity) {
        arcs.emplace_back(road.to, road.from);
        prices.push_back(road.priceB);
      }
    }
    points_ = static_cast<size_t>(graph_->GetCountPoints());
    bgl_ = std::make_unique<BglGraph>(boost::edges_are_unsorted_multi_pass, arcs.begin(), arcs.end(),
                                      prices.begin(), points_);
    distance_.resize(points_);
    std::printf("  build %-22s %8.3f s (%zu arcs)\n", "BGL CSR", Seconds(start), arcs.size());
  }

  void Bgl(size_t source, size_t target) {
    auto weights = get(boost::edge_weight, *bgl_);
    auto index = get(boost::vertex_index, *bgl_);
    try {
      boost::dijkstra_shortest_paths_no_color_map(
          *bgl_, source,
          boost::distance_map(boost::make_iterator_property_map(distance_.begin(), index))
              .weight_map(weights)
              .visitor(StopAtTarget(target, bglWork_)));
    } catch (int) {
    }
  }

  void Check(double ours, double theirs) {
    const bool unreachedBoth = ours >= polvex::kGeoInfinity && theirs == std::numeric_limits<double>::max();
    if (unreachedBoth) return;
    if (std::fabs(ours - theirs) > 1e-12 * std::max(std::fabs(ours), std::fabs(theirs))) {
      if (ok_) std::printf("  MISMATCH: ours %.17g, BGL %.17g\n", ours, theirs);
      ok_ = false;
    }
  }

  void Pairs() {
    ResetWork();
    std::mt19937 random(42);
    std::uniform_int_distribution<size_t> pick(0, points_ - 1);
    std::vector<std::pair<size_t, size_t>> pairs(1000);
    for (auto& p : pairs) p = {pick(random), pick(random)};
    const polvex::TCVPoint* pts = graph_->Points();
    std::vector<double> ours(pairs.size()), theirs(pairs.size());
    double oursTime = 0, bglTime = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
      const auto [a, b] = pairs[i];
      polvex::TCVPathInfo info;
      double start = Now();
      ours[i] = graph_->FindPath(pts[a].x, pts[a].y, pts[b].x, pts[b].y) && graph_->GetInfoPath(info)
                    ? info.price
                    : polvex::kGeoInfinity;
      oursTime += Seconds(start);
      AddOurWork();
      start = Now();
      Bgl(a, b);
      bglTime += Seconds(start);
      theirs[i] = distance_[b];
    }
    for (size_t i = 0; i < pairs.size(); ++i) Check(ours[i], theirs[i]);
    std::printf("  1000 pairs: ours %.3f s, BGL %.3f s, ratio %.2f%s\n", oursTime, bglTime,
                oursTime / bglTime, ok_ ? "" : " (prices differ)");
    PrintWork(ourWork_, bglWork_, pairs.size());
  }

  void OneToAll() {
    ResetWork();
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, points_ - 1);
    double oursTime = 0, bglTime = 0;
    std::vector<double> labels(points_);
    for (int run = 0; run < 20; ++run) {
      const size_t s = pick(random);
      const polvex::TCVPoint* pts = graph_->Points();
      auto start = Now();
      graph_->EvalPricePoints(pts[s].x, pts[s].y);
      oursTime += Seconds(start);
      AddOurWork();
      pts = graph_->Points();
      for (size_t p = 0; p < points_; ++p) labels[p] = pts[p].label;
      start = Now();
      Bgl(s, size_t(-1));
      bglTime += Seconds(start);
      for (size_t p = 0; p < points_; ++p) Check(labels[p], distance_[p]);
    }
    std::printf("  20 one-to-all: ours %.3f s, BGL %.3f s, ratio %.2f%s\n", oursTime, bglTime,
                oursTime / bglTime, ok_ ? "" : " (labels differ)");
    PrintWork(ourWork_, bglWork_, 20);
  }

  void ResetWork() { ourWork_ = bglWork_ = Work{}; }
  void AddOurWork() {
    ourWork_.pops += graph_->LastSearchCounts().pops;
    ourWork_.relaxations += graph_->LastSearchCounts().relaxations;
  }

  const char* name_;
  const std::vector<Segment>& roads_;
  int k_;
  std::unique_ptr<TCommiVoyager> graph_;
  std::unique_ptr<BglGraph> bgl_;
  size_t points_ = 0;
  std::vector<double> distance_;
  bool ok_ = true;
  Work ourWork_, bglWork_;
};

}  // namespace

int main() {
  bool ok = true;
  for (const int k : {105, 333}) {
    for (const bool fast : {false, true}) {
      const std::vector<Segment> roads = Lattice(k, fast, 1234u + k);
      Contest contest(fast ? "lattice with fast lines" : "lattice", roads, k);
      ok = contest.Run() && ok;
    }
  }
  std::printf("\npeak memory %ld MB\n", PeakKb() / 1024);
  std::printf(ok ? "prices and labels identical to BGL\n" : "FAILED: prices differ from BGL\n");
  return ok ? 0 : 1;
}
