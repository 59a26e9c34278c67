// Road graphs as a host uses them: built from segments or a layer's lines,
// searched, read back, and moved into their scratch file and back.
#include "polvex.h"
#include "platform/scoped_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Lets a unique_ptr free a graph through the library's own delete export.
struct GraphDeleter {
  void operator()(PvRoadGraph* g) const { DeleteCommiVoyager(g); }
};
using Graph = std::unique_ptr<PvRoadGraph, GraphDeleter>;

// The square A (0, 0), B (10, 0), C (10, 10), D (0, 10): 1 A-B and 2 B-C at 10, 3 A-D and 4 D-C at 5.
Graph Square(int32_t roads = 10) {
  // The size argument comes from roads; sizes such as -1 or 200000000 are refused, as the next
  // test shows.
  Graph g(CreateCommiVoyager(roads, 0, 0, 10, 10, 0.001));
  // The last two arguments are the two direction prices. So A-D-C costs 5 + 5 = 10 against 20 for
  // A-B-C, and the search takes roads 3 and 4.
  AddRoad(g.get(), 1, 0, 0, 10, 0, 10, 10);
  AddRoad(g.get(), 2, 10, 0, 10, 10, 10, 10);
  AddRoad(g.get(), 3, 0, 0, 0, 10, 5, 5);
  AddRoad(g.get(), 4, 0, 10, 10, 10, 5, 5);
  return g;
}

// count starts at -1, and {-99} comes back when there is no path, so a failed search never matches
// an expected id list. Get_Path lists the ids from the end back to the start, so A-D-C reads {4,
// 3}.
std::vector<int32_t> PathIds(PvRoadGraph* g) {
  int32_t count = -1;
  if (!GetInfoPath(g, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) return {-99};
  std::vector<int32_t> ids(count);
  EXPECT_EQ(Get_Path(g, ids.data()), 1);
  return ids;
}

// Reads the message log named by PV_MESSAGES, dropping blank lines; an unreadable log gives an
// empty list.
std::vector<std::string> Messages() {
  QFile log(QString::fromLocal8Bit(std::getenv("PV_MESSAGES")));
  std::vector<std::string> lines;
  if (!log.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& line : log.readAll().split('\n'))
    if (!line.isEmpty()) lines.push_back(line.toStdString());
  return lines;
}

// Points are numbered in the order their ends first appear: A 0, B 1, C 2, D 3. The price is 10,
// while the length of 20 is the two roads of 10 units.
TEST(RoadGraphInterface, SquareThroughTheExports) {
  Graph g = Square();
  EXPECT_EQ(GetCountRoads(g.get()), 4);
  EXPECT_EQ(GetCountPoints(g.get()), 4);
  ASSERT_EQ(FindPath(g.get(), 0, 0, 10, 10), 1);
  int32_t count = 0;
  double price = 0, length = 0, sx = -1, sy = -1, ex = 0, ey = 0;
  ASSERT_EQ(GetInfoPath(g.get(), &count, &price, &length, &sx, &sy, &ex, &ey), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(price, 10);
  EXPECT_EQ(length, 20);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
  EXPECT_EQ(ex, 10);
  EXPECT_EQ(ey, 10);
  EXPECT_EQ(PathIds(g.get()), (std::vector<int32_t>{4, 3}));
  EXPECT_EQ(Get_Path(g.get(), nullptr), 0);

  double distance = 0;
  // (9, 9.5) is 1 and 0.5 from C, so the distance is sqrt(1 + 0.25).
  EXPECT_EQ(GetNearestPoint(g.get(), 9, 9.5, &distance), 2);
  EXPECT_DOUBLE_EQ(distance, std::sqrt(1.25));
  double x = 0, y = 0, label = 0;
  int32_t prev = 0, roads = 0;
  ASSERT_EQ(GetInfoPoint(g.get(), 2, &x, &y, &label, &prev, &roads), 1);
  // C's label is the path cost to it (10), reached by road 4; roads 2 and 4 meet there.
  EXPECT_EQ(label, 10);
  EXPECT_EQ(prev, 4);
  EXPECT_EQ(roads, 2);
  std::vector<int32_t> ids(roads);
  ASSERT_EQ(GetRoads(g.get(), 2, ids.data()), 1);
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 4}));
  int32_t id = 0, from = 0, to = 0;
  double len = 0, pf = 0, pb = 0;
  // Index 3 is the fourth road added, id 4 from D (3) to C (2); index 4 is past the four roads, so
  // that call returns 0.
  ASSERT_EQ(GetInfoRoad(g.get(), 3, &id, &from, &to, &len, &pf, &pb), 1);
  EXPECT_EQ(id, 4);
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 2);
  EXPECT_EQ(GetInfoRoad(g.get(), 4, &id, &from, &to, &len, &pf, &pb), 0);
  EXPECT_EQ(GetInfoPoint(g.get(), -1, &x, &y, &label, &prev, &roads), 0);
  EXPECT_EQ(GetNextRoad(g.get(), 2), -1);
  EXPECT_EQ(GetNextRoad(g.get(), 3), 2);
}

// Besides bad sizes, a handle that has already been deleted is answered with 0 or ignored by each
// call shown, and deleting it again or deleting null returns normally.
TEST(RoadGraphInterface, BadSizesAndHandlesAreRefused) {
  EXPECT_EQ(CreateCommiVoyager(-1, 0, 0, 1, 1, 0.1), nullptr);
  EXPECT_EQ(CreateCommiVoyager(200000000, 0, 0, 1, 1, 0.1), nullptr);
  EXPECT_EQ(CreateCommiVoyagerEx(1000, -40, 0, 0, 1, 1, 0.1), nullptr);
  Graph g(CreateCommiVoyagerEx(1000, 0, 0, 0, 1, 1, 0.1));
  ASSERT_NE(g, nullptr);
  PvRoadGraph* stale = CreateCommiVoyager(10, 0, 0, 1, 1, 0.1);
  DeleteCommiVoyager(stale);
  EXPECT_EQ(GetCountRoads(stale), 0);
  EXPECT_EQ(FindPath(stale, 0, 0, 1, 1), 0);
  AddRoad(stale, 1, 0, 0, 1, 1, 1, 1);  // nothing happens
  DeleteCommiVoyager(stale);
  DeleteCommiVoyager(nullptr);
}

// A layer with three lines: 10 (0,0)-(3,0)-(3,4) of length 7, 11 (3,4)-(6,4),
// and 12 of two parts whose second part must be ignored.
class RoadLayer : public ::testing::Test {
 protected:
  void Make(bool withPriceFields) {
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    const PvFieldSpec fields[] = {{"RoadPriceF", 1, 20, 0}, {"RoadPriceB", 1, 20, 0}, {"Speed", 1, 20, 0}};
    ASSERT_EQ(CreateLay(view, "roads", 0, 0, 10, 10, 2, 0, 0, withPriceFields ? fields : fields + 2,
                        withPriceFields ? 3 : 1), 0);
    const TPointD a[] = {{0, 0}, {3, 0}, {3, 4}};
    const TPointD b[] = {{3, 4}, {6, 4}};
    const TPointD c[] = {{6, 4}, {6, 8}};
    const TPointD far[] = {{9, 9}, {9.5, 9.5}};
    ids = {CreateObj(view, 0, a, 3, 1 << 5), CreateObj(view, 0, b, 2, 1 << 5), CreateObj(view, 0, c, 2, 1 << 5)};
    SetVertexObj(view, 0, ids[2], 1, far, 2);
    const TPointD pt[] = {{1, 1}};
    CreateObj(view, 0, pt, 1, 1 << 1);  // a point: not a road
    graph.reset(CreateCommiVoyager(10, 0, 0, 10, 10, 0.001));
  }
  // The graph is released before the view that fed it.
  void TearDown() override {
    graph.reset();
    if (view) MapFree(view);
  }
  void Road(int32_t index, int32_t& id, double& priceF, double& priceB) {
    int32_t from, to;
    double length;
    ASSERT_EQ(GetInfoRoad(graph.get(), index, &id, &from, &to, &length, &priceF, &priceB), 1);
  }

  PvMapView* view = nullptr;
  std::vector<int32_t> ids;
  Graph graph;
};

TEST_F(RoadLayer, WithoutPriceFieldsTheFirstPartLengthCostsBothWays) {
  Make(false);
  ASSERT_EQ(AssignLayWithCommiVoyager(view, 0, graph.get()), 1);
  ASSERT_EQ(GetCountRoads(graph.get()), 3);
  EXPECT_EQ(GetCountPoints(graph.get()), 4);  // the far second part made no road
  const double expected[][2] = {{7, 7}, {3, 3}, {4, 4}};
  for (int32_t i = 0; i < 3; ++i) {
    int32_t id;
    double f, b;
    Road(i, id, f, b);
    EXPECT_EQ(id, ids[i]);
    EXPECT_EQ(f, expected[i][0]);
    EXPECT_EQ(b, expected[i][1]);
  }
  EXPECT_EQ(AssignLayWithCommiVoyager(view, 5, graph.get()), 0);
  EXPECT_EQ(AssignLayWithCommiVoyager(view, 0, nullptr), 0);
}

TEST_F(RoadLayer, PricesAndSpeedsFromFields) {
  Make(true);
  const char* values[][2] = {{"2.5", "-1"}, {"0", "6"}, {"x", "8"}};
  for (int32_t i = 0; i < 3; ++i) {
    SetValueFieldObject(view, 0, ids[i], 0, values[i][0]);
    SetValueFieldObject(view, 0, ids[i], 1, values[i][1]);
  }
  ASSERT_EQ(AssignLayWithCommiVoyager(view, 0, graph.get()), 1);
  ASSERT_EQ(AddRoadsFromLay(view, 0, graph.get(), "RoadPriceF", "RoadPriceB", 1), 1);
  ASSERT_EQ(GetCountRoads(graph.get()), 6);
  // As prices: a negative one closes its direction; text that is no number too.
  // As speeds: length / speed, 1e308 for a speed of 0 or less.
  const double expected[][2] = {{2.5, 1e308}, {0, 6}, {1e308, 8},
                                {7 / 2.5, 1e308}, {1e308, 3.0 / 6}, {1e308, 4.0 / 8}};
  for (int32_t i = 0; i < 6; ++i) {
    int32_t id;
    double f, b;
    Road(i, id, f, b);
    EXPECT_EQ(f, expected[i][0]) << i;
    EXPECT_EQ(b, expected[i][1]) << i;
  }
}

TEST_F(RoadLayer, NormalisedRoadsJoinInTheGraph) {
  Make(false);
  const TPointD cross[] = {{1, -1}, {1, 1}};  // through the middle of the first segment of 10
  CreateObj(view, 0, cross, 2, 1 << 5);
  EXPECT_EQ(RoadNormalization(view, 5, 0, 0.001), 0);
  EXPECT_EQ(RoadNormalization(view, 0, 2, 0.001), 0);  // select mode splits nothing
  ASSERT_EQ(RoadNormalization(view, 0, 0, 0.001), 2);
  ASSERT_EQ(AssignLayWithCommiVoyager(view, 0, graph.get()), 1);
  EXPECT_EQ(GetCountRoads(graph.get()), 6);
  ASSERT_EQ(FindPath(graph.get(), 1, -1, 6, 8), 1);
  int32_t count = 0;
  double price = 0, length = 0;
  ASSERT_EQ(GetInfoPath(graph.get(), &count, &price, &length, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(price, 1 + 6 + 3 + 4);  // the pieces' first-part lengths
  // The price follows each piece's polyline, while the length takes each road straight between its
  // ends. From (1, 0) to (3, 4) that is sqrt(4 + 16) = sqrt(20), where the piece's price is 6.
  EXPECT_DOUBLE_EQ(length, 1 + std::sqrt(20.0) + 3 + 4);  // from end to end
}

// Every road, point, label and list as a host can read them.
struct GraphState {
  std::vector<double> doubles;
  std::vector<int32_t> ints;
  bool operator==(const GraphState&) const = default;
};

// Per road it records the id, both ends and the next road, then the length and both prices. Per
// point it records the back road, the road count and the road ids, then the coordinates and the
// label.
GraphState Observe(PvRoadGraph* g) {
  GraphState s;
  for (int32_t r = 0; r < GetCountRoads(g); ++r) {
    int32_t id, from, to;
    double len, pf, pb;
    GetInfoRoad(g, r, &id, &from, &to, &len, &pf, &pb);
    s.ints.insert(s.ints.end(), {id, from, to, GetNextRoad(g, r)});
    s.doubles.insert(s.doubles.end(), {len, pf, pb});
  }
  for (int32_t p = 0; p < GetCountPoints(g); ++p) {
    double x, y, label;
    int32_t prev, n;
    GetInfoPoint(g, p, &x, &y, &label, &prev, &n);
    std::vector<int32_t> ids(n);
    GetRoads(g, p, ids.data());
    s.ints.insert(s.ints.end(), {prev, n});
    s.ints.insert(s.ints.end(), ids.begin(), ids.end());
    s.doubles.insert(s.doubles.end(), {x, y, label});
  }
  return s;
}

// CV_SetOwner(g, 0) moves the graph into its scratch file, and CV_FileMapping toggles that file's
// mapping. Repeating either call returns 0, and while unmapped the graph refuses queries. After
// each step the observed state must match the one before.
TEST(RoadGraphScratchFile, RoundTripKeepsEverything) {
  Graph g = Square(1000);
  ASSERT_EQ(FindPath(g.get(), 0, 0, 10, 10), 1);
  const GraphState before = Observe(g.get());
  EXPECT_EQ(CV_FileMapping(g.get(), 1), 0);  // no file yet
  ASSERT_EQ(CV_SetOwner(g.get(), 0), 1);
  EXPECT_EQ(CV_SetOwner(g.get(), 0), 0);
  EXPECT_EQ(Observe(g.get()), before);
  ASSERT_EQ(CV_FileMapping(g.get(), 0), 1);
  EXPECT_EQ(CV_FileMapping(g.get(), 0), 0);
  EXPECT_EQ(GetCountRoads(g.get()), 0);  // refused while unmapped
  EXPECT_EQ(FindPath(g.get(), 0, 0, 10, 10), 0);
  EXPECT_EQ(GetInfoPath(g.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(CV_FileMapping(g.get(), 1), 1);
  EXPECT_EQ(Observe(g.get()), before);
  ASSERT_EQ(CV_SetOwner(g.get(), 1), 1);
  EXPECT_EQ(Observe(g.get()), before);
  ASSERT_EQ(FindPath(g.get(), 0, 0, 10, 10), 1);
  EXPECT_EQ(PathIds(g.get()), (std::vector<int32_t>{4, 3}));
  // A second trip reuses the file; roads added in between travel too.
  AddRoad(g.get(), 5, 0, 0, 10, 10, 1, 1);
  ASSERT_EQ(CV_SetOwner(g.get(), 0), 1);
  ASSERT_EQ(FindPath(g.get(), 0, 0, 10, 10), 1);
  EXPECT_EQ(PathIds(g.get()), (std::vector<int32_t>{5}));
}

TEST(RoadGraphScratchFile, TwoGraphsInPrivateFilesLeaveNothingBehind) {
  // Empty folders of its own, so that other tests running beside it cannot
  // change what the folders hold.
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  ASSERT_TRUE(QDir(scratch.path()).mkpath("tmp") && QDir(scratch.path()).mkpath("cwd"));
  ScopedEnv tempFolder("TMPDIR", scratch.filePath("tmp").toLocal8Bit().constData());
  // Declared after tempFolder, so it restores the working folder first. The scratch folder is
  // removed last, after both restores.
  struct RestoreCurrentFolder {
    QString path = QDir::currentPath();
    ~RestoreCurrentFolder() { QDir::setCurrent(path); }
  } restoreCurrentFolder;
  ASSERT_TRUE(QDir::setCurrent(scratch.filePath("cwd")));
  const QStringList cwdBefore = QDir::current().entryList(QDir::Files);
  const QStringList tmpBefore = QDir(QDir::tempPath()).entryList(QDir::Files);
  // On Unix QDir::tempPath reads TMPDIR, so this confirms that the redirection took effect.
  ASSERT_EQ(QDir::tempPath(), scratch.filePath("tmp"));
  {
    Graph a = Square(1000);
    Graph b = Square(20);
    AddRoad(b.get(), 9, 0, 0, 10, 10, 1, 1);
    ASSERT_EQ(CV_SetOwner(a.get(), 0), 1);
    ASSERT_EQ(CV_SetOwner(b.get(), 0), 1);
    ASSERT_EQ(FindPath(a.get(), 0, 0, 10, 10), 1);
    ASSERT_EQ(FindPath(b.get(), 0, 0, 10, 10), 1);
    EXPECT_EQ(PathIds(a.get()), (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(PathIds(b.get()), (std::vector<int32_t>{9}));
    // Both folders are checked while both graphs are still alive.
    EXPECT_EQ(QDir::current().entryList(QDir::Files), cwdBefore);
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::Files), tmpBefore);
  }
}

// The child caps file size at 4096 bytes, so reserving the scratch file fails, and with SIGXFSZ
// ignored the failure comes back as an error instead of killing the child. The child must get 0
// from the move and still find {4, 3} in memory. _exit ends it without running the test
// framework's exit handlers.
TEST(RoadGraphScratchFile, FailedReservationIsReportedAndTheGraphStaysInMemory) {
  // Counting the earlier messages first means the test needs exactly one new line.
  const size_t logged = Messages().size();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    Graph g = Square(1000);
    const int moved = CV_SetOwner(g.get(), 0);
    const int found = FindPath(g.get(), 0, 0, 10, 10);
    _exit(moved == 0 && found == 1 && PathIds(g.get()) == std::vector<int32_t>{4, 3} ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> lines = Messages();
  ASSERT_EQ(lines.size(), logged + 1);
  EXPECT_EQ(lines.back(), "Commivoyager Error | Проблемы с памятью на диске");
}

}  // namespace
