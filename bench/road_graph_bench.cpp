// Least-price paths on seeded road networks: TCommiVoyager against the Boost
// Graph Library. Networks: jittered lattices (with and without fast lines) and
// road-like Gabriel graphs of 20,000, 200,000 and 1,000,000 points.
// Times are processor time of this thread. For each network, in this order:
//  - agreement: our graph is built once, and every path price and every
//    one-to-all label of the searches timed after is compared with BGL's
//    Dijkstra (relative 1e-12); a difference fails the run;
//  - like for like, timed in pairs, ours and BGL's back to back, which goes
//    first alternating (the median of the pairs' ratios; see paired_timing.h):
//    building, our graph from the segments, with all the first search would
//    still make, against a BGL compressed-sparse-row graph built from the
//    same segments, ends joined through a hash map of their coordinates as
//    ours joins them by snapping (each side's graph and hash map destroyed,
//    and the freed memory consolidated, outside the timers); then
//    FindPath + GetInfoPath for random pairs and EvalPricePoints for random
//    starts, each query a pair, against BGL's Dijkstra (stopped at the target
//    for pairs, keeping each vertex's predecessor as ours keeps the road into
//    each point) on a compressed-sparse-row graph of our points and roads;
//  - beside: the build against BGL adjacency lists (through the hash, and
//    given the vertex numbers), medians of rounds timed apart, and the work
//    of a search on each side;
//  - last, the same searches with the graph's blocks in its scratch file
//    (one round, checked again first), with the working memory our graph
//    keeps beside them before and after the move.
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/paired_timing.h"
#include "bench/road_networks.h"
#include "kernel/roads/road_graph.h"

namespace {

using bench::RoadNetwork;
using bench::Segment;
using polvex::TCommiVoyager;
using BglGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property,
                                                   boost::property<boost::edge_weight_t, double>>;
using BglList = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                      boost::property<boost::edge_weight_t, double>>;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Seconds(double since) { return Now() - since; }

// Frees and consolidates what the allocator keeps of freed blocks, so that a
// build does not pay for tidying up after the one destroyed before it.
void SettleAllocator() { malloc_trim(0); }

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

bool Open(double price) { return price > 0 && price < polvex::kGeoInfinity; }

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

struct EndHash {
  size_t operator()(const std::pair<double, double>& p) const {
    uint64_t a, b;
    std::memcpy(&a, &p.first, 8);
    std::memcpy(&b, &p.second, 8);
    return static_cast<size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b + 0x7F4A7C15ull + (a << 6)));
  }
};

using EndVertices = std::unordered_map<std::pair<double, double>, size_t, EndHash>;

// The vertex of an end, made the first time its exact coordinates come.
template <typename MakeVertex>
size_t VertexOf(EndVertices& vertices, double x, double y, MakeVertex&& make) {
  const auto [at, made] = vertices.try_emplace({x, y}, 0);
  if (made) at->second = make();
  return at->second;
}

// What a BGL build leaves behind; destroyed after its timer stops, as ours is.
struct BglListBuilt {
  BglList graph;
  EndVertices vertices;
};

struct BglCsrBuilt {
  EndVertices vertices;
  std::vector<std::pair<size_t, size_t>> arcs;
  std::vector<double> prices;
  std::unique_ptr<BglGraph> graph;
};

// A BGL adjacency list from the segments, ends joined by exact coordinates.
void BuildBglList(const RoadNetwork& network, BglListBuilt& built) {
  built.vertices.reserve(2 * network.roads.size());
  auto make = [&] { return add_vertex(built.graph); };
  for (const Segment& s : network.roads) {
    const size_t a = VertexOf(built.vertices, s.x1, s.y1, make), b = VertexOf(built.vertices, s.x2, s.y2, make);
    if (Open(s.priceF)) add_edge(a, b, s.priceF, built.graph);
    if (Open(s.priceB)) add_edge(b, a, s.priceB, built.graph);
  }
}

// A BGL compressed-sparse-row graph through the same hash: the ends numbered
// and the arcs listed in one pass, then the rows sorted out by BGL.
void BuildBglCsr(const RoadNetwork& network, BglCsrBuilt& built) {
  built.vertices.reserve(2 * network.roads.size());
  built.arcs.reserve(2 * network.roads.size());
  built.prices.reserve(2 * network.roads.size());
  size_t count = 0;
  auto make = [&] { return count++; };
  for (const Segment& s : network.roads) {
    const size_t a = VertexOf(built.vertices, s.x1, s.y1, make), b = VertexOf(built.vertices, s.x2, s.y2, make);
    if (Open(s.priceF)) {
      built.arcs.emplace_back(a, b);
      built.prices.push_back(s.priceF);
    }
    if (Open(s.priceB)) {
      built.arcs.emplace_back(b, a);
      built.prices.push_back(s.priceB);
    }
  }
  built.graph = std::make_unique<BglGraph>(boost::edges_are_unsorted_multi_pass, built.arcs.begin(), built.arcs.end(),
                                           built.prices.begin(), count);
}

// The same adjacency list with the vertex numbers already known.
std::unique_ptr<BglList> BuildBglListNumbered(const std::vector<polvex::TCVRoad>& roads, size_t points) {
  auto built = std::make_unique<BglList>(points);
  BglList& graph = *built;
  for (const polvex::TCVRoad& road : roads) {
    if (Open(road.priceF)) add_edge(static_cast<size_t>(road.from), static_cast<size_t>(road.to), road.priceF, graph);
    if (Open(road.priceB)) add_edge(static_cast<size_t>(road.to), static_cast<size_t>(road.from), road.priceB, graph);
  }
  return built;
}

struct Plan {
  int rounds;     // timed rounds of each measure
  int pairs;      // FindPath queries per round
  int oneToAll;   // EvalPricePoints queries per round
};

class Contest {
 public:
  Contest(const char* name, const RoadNetwork& network, Plan plan) : name_(name), network_(network), plan_(plan) {}

  bool Run(bool buildOnly) {
    std::printf("\n%s: %zu roads, %zu repeated prices\n", name_, network_.roads.size(), bench::RepeatedPrices(network_));
    graph_ = BuildOurs();
    points_ = static_cast<size_t>(graph_->GetCountPoints());
    roads_.assign(graph_->Roads(), graph_->Roads() + graph_->GetCountRoads());
    if (!buildOnly) {
      BuildCsr();
      PickQueries();
      if (!Agree()) return false;
    }
    const BuildFigures built = TimeBuilds();
    if (buildOnly) {
      PrintBuildsBeside(built);
      return true;
    }
    TimePairs(plan_.rounds);
    TimeOneToAll(plan_.rounds);
    PrintBuildsBeside(built);
    std::printf("  beside, the work of a search:\n");
    PrintWork("pairs", pairsWork_);
    PrintWork("one-to-all", oneToAllWork_);
    const size_t working = graph_->WorkingMemoryBytes();
    if (!graph_->SetOwner(0)) {
      std::printf("  scratch file: could not move the blocks\n");
      return false;
    }
    std::printf("  blocks in the scratch file (working memory beside them %.1f MiB before the move, %.1f MiB after):\n",
                double(working) / 1048576, double(graph_->WorkingMemoryBytes()) / 1048576);
    if (!Agree()) return false;
    where_ = ", blocks in the scratch file";
    TimePairs(1);
    TimeOneToAll(1);
    return true;
  }

 private:
  // Everything the first search would still make is made inside the timer.
  std::unique_ptr<TCommiVoyager> BuildOurs() const {
    const polvex::TRectD box{-1, -1, network_.side, network_.side};
    const auto n = static_cast<int32_t>(network_.roads.size());
    auto graph = TCommiVoyager::Create(n, TCommiVoyager::DefaultDepth(n), box, 1e-6);
    for (int32_t i = 0; i < n; ++i) {
      const Segment& s = network_.roads[i];
      graph->AddRoad(i, s.x1, s.y1, s.x2, s.y2, s.priceF, s.priceB);
    }
    graph->PrepareSearch();
    return graph;
  }

  struct BuildFigures {
    std::optional<bench::PairedFigures> csr;  // like for like
    double list = 0, numbered = 0;            // medians of rounds timed apart
    size_t listPoints = 0, csrPoints = 0;
  };

  // Each build's result is destroyed, and the allocator settled, after its
  // timer stopped and before the next timer starts.
  BuildFigures TimeBuilds() {
    BuildFigures figures;
    // The searched graph stays as it was checked; each build makes one of its own.
    const auto ours = [&]() -> std::optional<double> {
      SettleAllocator();
      const double start = Now();
      const std::unique_ptr<TCommiVoyager> built = BuildOurs();
      return Seconds(start);
    };
    const auto csr = [&]() -> std::optional<double> {
      auto built = std::make_unique<BglCsrBuilt>();
      SettleAllocator();
      const double start = Now();
      BuildBglCsr(network_, *built);
      const double seconds = Seconds(start);
      figures.csrPoints = num_vertices(*built->graph);
      return seconds;
    };
    figures.csr = bench::TimeInPairs(ours, csr, plan_.rounds);
    std::vector<double> list, numbered;
    for (int round = 0; round < plan_.rounds; ++round) {
      auto built = std::make_unique<BglListBuilt>();
      SettleAllocator();
      const double start = Now();
      BuildBglList(network_, *built);
      list.push_back(Seconds(start));
      figures.listPoints = num_vertices(built->graph);
    }
    for (int round = 0; round < plan_.rounds; ++round) {
      SettleAllocator();
      const double start = Now();
      const std::unique_ptr<BglList> graph = BuildBglListNumbered(roads_, points_);
      numbered.push_back(Seconds(start));
    }
    SettleAllocator();
    figures.list = bench::MedianOf(list);
    figures.numbered = bench::MedianOf(numbered);
    const int cells = graph_->Grid().CellsPerSide();
    std::printf("  %zu points (BGL %zu, %zu), mean degree %.2f, grid %d x %d (%.0f points a cell)\n", points_,
                figures.listPoints, figures.csrPoints, 2.0 * double(roads_.size()) / double(points_), cells, cells,
                double(points_) / (double(cells) * cells));
    bench::PrintLikeForLike("build, ours / BGL compressed sparse rows through the hash", figures.csr);
    return figures;
  }

  void PrintBuildsBeside(const BuildFigures& figures) const {
    if (!figures.csr) return;
    const double ours = figures.csr->ours;
    std::printf("  beside: build, ours %.3f s; BGL adjacency list through the hash %.3f s, ratio %.2f; adjacency "
                "list given vertex numbers %.3f s, ratio %.2f (medians of %d rounds timed apart)\n",
                ours, figures.list, ours / figures.list, figures.numbered, ours / figures.numbered, plan_.rounds);
  }

  void BuildCsr() {
    std::vector<std::pair<size_t, size_t>> arcs;
    std::vector<double> prices;
    for (const polvex::TCVRoad& road : roads_) {
      if (Open(road.priceF)) {
        arcs.emplace_back(road.from, road.to);
        prices.push_back(road.priceF);
      }
      if (Open(road.priceB)) {
        arcs.emplace_back(road.to, road.from);
        prices.push_back(road.priceB);
      }
    }
    bgl_ = std::make_unique<BglGraph>(boost::edges_are_unsorted_multi_pass, arcs.begin(), arcs.end(), prices.begin(),
                                      points_);
    distance_.resize(points_);
    predecessor_.resize(points_);
  }

  void PickQueries() {
    std::mt19937 random(42);
    std::uniform_int_distribution<size_t> pick(0, points_ - 1);
    pairs_.resize(static_cast<size_t>(plan_.pairs));
    for (auto& p : pairs_) p = {pick(random), pick(random)};
    starts_.resize(static_cast<size_t>(plan_.oneToAll));
    for (auto& s : starts_) s = pick(random);
  }

  void Bgl(size_t source, size_t target) {
    auto weights = get(boost::edge_weight, *bgl_);
    auto index = get(boost::vertex_index, *bgl_);
    try {
      boost::dijkstra_shortest_paths_no_color_map(
          *bgl_, source,
          boost::distance_map(boost::make_iterator_property_map(distance_.begin(), index))
              .predecessor_map(boost::make_iterator_property_map(predecessor_.begin(), index))
              .weight_map(weights)
              .visitor(StopAtTarget(target, bglWork_)));
    } catch (int) {
    }
  }

  double OurPath(size_t a, size_t b) {
    const polvex::TCVPoint* pts = graph_->Points();
    polvex::TCVPathInfo info;
    return graph_->FindPath(pts[a].x, pts[a].y, pts[b].x, pts[b].y) && graph_->GetInfoPath(info)
               ? info.price
               : polvex::kGeoInfinity;
  }

  void OurLabels(size_t s) {
    const polvex::TCVPoint* pts = graph_->Points();
    graph_->EvalPricePoints(pts[s].x, pts[s].y);
  }

  static bool Same(double ours, double theirs) {
    if (ours >= polvex::kGeoInfinity && theirs == std::numeric_limits<double>::max()) return true;
    return std::fabs(ours - theirs) <= 1e-12 * std::max(std::fabs(ours), std::fabs(theirs));
  }

  // Every price and label of the timed queries against BGL's, before timing.
  bool Agree() {
    size_t labels = 0;
    for (const auto& [a, b] : pairs_) {
      const double ours = OurPath(a, b);
      Bgl(a, b);
      if (!Same(ours, distance_[b])) {
        std::printf("  MISMATCH on a path: ours %.17g, BGL %.17g\n", ours, distance_[b]);
        return false;
      }
    }
    for (const size_t s : starts_) {
      OurLabels(s);
      Bgl(s, size_t(-1));
      for (size_t p = 0; p < points_; ++p, ++labels)
        if (!Same(graph_->Label(static_cast<int32_t>(p)), distance_[p])) {
          std::printf("  MISMATCH on a label: ours %.17g, BGL %.17g\n", graph_->Label(static_cast<int32_t>(p)),
                      distance_[p]);
          return false;
        }
    }
    std::printf("  agreed with BGL: %zu path prices, %zu one-to-all labels\n", pairs_.size(), labels);
    return true;
  }

  // The work of the searches of one kind: per search, points taken from the
  // queue and prices offered along arcs, on each side.
  struct SearchWork {
    Work ours, bgl;
    size_t searches = 0;
  };

  static void PrintWork(const char* what, const SearchWork& work) {
    if (work.searches == 0) return;
    const double n = static_cast<double>(work.searches);
    std::printf("    %s, per search: pops ours %.0f, BGL %.0f (x%.2f); relaxations ours %.0f, BGL %.0f (x%.2f)\n", what,
                work.ours.pops / n, work.bgl.pops / n, double(work.ours.pops) / double(work.bgl.pops),
                work.ours.relaxations / n, work.bgl.relaxations / n,
                double(work.ours.relaxations) / double(work.bgl.relaxations));
  }

  void AddOurWork() {
    ourWork_.pops += graph_->LastSearchCounts().pops;
    ourWork_.relaxations += graph_->LastSearchCounts().relaxations;
  }

  // Each query a pair, ours and BGL's back to back, which goes first
  // alternating from query to query, over `rounds` rounds of the queries.
  template <typename Ours, typename Theirs>
  SearchWork Time(const char* what, int rounds, size_t queries, Ours&& ours, Theirs&& theirs) {
    ourWork_ = bglWork_ = Work{};
    size_t oursQuery = 0, theirsQuery = 0;  // each side's next query: the same in a pair
    const std::optional<bench::PairedFigures> figures = bench::TimeInPairs(
        [&]() -> std::optional<double> {
          const double start = Now();
          ours(oursQuery++ % queries);
          const double seconds = Seconds(start);
          AddOurWork();
          return seconds;
        },
        [&]() -> std::optional<double> {
          const double start = Now();
          theirs(theirsQuery++ % queries);
          return Seconds(start);
        },
        rounds * static_cast<int>(queries));
    bench::PrintLikeForLike(std::string(what) + where_ + ", a search of ours / BGL's (" + std::to_string(queries) +
                                " searches a round, " + std::to_string(rounds) + (rounds == 1 ? " round)" : " rounds)"),
                            figures);
    return SearchWork{ourWork_, bglWork_, static_cast<size_t>(rounds) * queries};
  }

  void TimePairs(int rounds) {
    pairsWork_ = Time("pairs", rounds, pairs_.size(), [&](size_t q) { OurPath(pairs_[q].first, pairs_[q].second); },
                      [&](size_t q) { Bgl(pairs_[q].first, pairs_[q].second); });
  }

  void TimeOneToAll(int rounds) {
    oneToAllWork_ = Time("one-to-all", rounds, starts_.size(), [&](size_t q) { OurLabels(starts_[q]); },
                         [&](size_t q) { Bgl(starts_[q], size_t(-1)); });
  }

  const char* name_;
  const RoadNetwork& network_;
  Plan plan_;
  std::unique_ptr<TCommiVoyager> graph_;
  std::vector<polvex::TCVRoad> roads_;
  std::unique_ptr<BglGraph> bgl_;
  size_t points_ = 0;
  std::vector<double> distance_;
  std::vector<size_t> predecessor_;  // BGL keeps the way back, as our search must for its paths
  std::vector<std::pair<size_t, size_t>> pairs_;
  std::vector<size_t> starts_;
  Work ourWork_, bglWork_;
  SearchWork pairsWork_, oneToAllWork_;
  std::string where_;  // where the searched graph keeps its blocks, when not in memory
};

}  // namespace

// Arguments: names of networks to run ("lattice", "gabriel"), all when none;
// a number runs only the lattices of that side or the Gabriel graph of that
// many points; "build" times only the building.
int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress shows while a long run goes on
  int onlySize = 0;
  bool buildOnly = false, anyNamed = false;
  for (int i = 1; i < argc; ++i) {
    if (std::atoi(argv[i]) > 0) onlySize = std::atoi(argv[i]);
    if (std::strcmp(argv[i], "build") == 0)
      buildOnly = true;
    else
      anyNamed = true;
  }
  auto wanted = [&](const char* kind) {
    if (!anyNamed) return true;
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], kind) == 0 || onlySize) return true;
    return false;
  };
  bool ok = true;
  if (wanted("lattice"))
    for (const int k : {105, 333}) {
      if (onlySize && k != onlySize) continue;
      for (const bool fast : {false, true}) {
        const RoadNetwork network = bench::Lattice(k, fast, 1234u + k);
        Contest contest(fast ? "lattice with fast lines" : "lattice", network, Plan{3, k < 200 ? 1000 : 300, 20});
        ok = contest.Run(buildOnly) && ok;
      }
    }
  if (wanted("gabriel")) {
    const struct {
      int points;
      Plan plan;
    } sizes[] = {{20000, {5, 1000, 20}}, {200000, {5, 200, 10}}, {1000000, {3, 60, 5}}};
    for (const auto& size : sizes) {
      if (onlySize && size.points != onlySize) continue;
      const RoadNetwork network = bench::GabrielRoads(size.points, 2026u + size.points);
      char name[64];
      std::snprintf(name, sizeof name, "road-like Gabriel graph of %d points", size.points);
      Contest contest(name, network, size.plan);
      ok = contest.Run(buildOnly) && ok;
    }
  }
  std::printf("\npeak memory %ld MB\n", PeakKb() / 1024);
  std::printf(ok ? "prices and labels identical to BGL\n" : "FAILED: prices differ from BGL\n");
  return ok ? 0 : 1;
}
