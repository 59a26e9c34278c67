// Reading a 100 000-polygon shapefile into a layer with OpenShpLay, against
// the same file read by Shapelib alone (every shape and its three values).
// Before timing, both readings are compared object by object (vertex count,
// name, number and area), and that agreement is printed first. Each side's
// time runs from opening to closing: Shapelib closes its files, the layer's
// view is released with its objects. The like-for-like figures come next,
// timed in pairs, ours and Shapelib's back to back, which goes first
// alternating (the median of the pairs' ratios; see paired_timing.h):
// - the first read in a fresh process, as a user meets it: the program runs
//   itself again as a child for one read of one side (see first_run.h);
// - the repeated read in this process.
// Then the benchmark table: each side runs nine rounds of several passes, the
// rounds of both sides in random order; beside it the ratio of the medians,
// and the peak memory of the run.
#include <shapefil.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/first_run.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/objects/field_values.h"
#include "kernel/model/layer.h"
#include "kernel/view/map_view.h"
#include "kernel/view/layers/shp_layer_opening.h"

namespace {

constexpr int kShapes = 100000;

// The benchmark's shapefile: polygons of 10 to 30 vertices with a Char, an
// Integer and a Double field, written once per run.
const std::string& ShapefilePath() {
  static QTemporaryDir dir;
  static const std::string path = [] {
    const std::string p = dir.filePath("polygons.shp").toStdString();
    SHPHandle shp = SHPCreate(p.c_str(), SHPT_POLYGON);
    DBFHandle dbf = DBFCreate(dir.filePath("polygons.dbf").toStdString().c_str());
    DBFAddField(dbf, "NAME", FTString, 20, 0);
    DBFAddField(dbf, "N", FTInteger, 10, 0);
    DBFAddField(dbf, "AREA", FTDouble, 15, 3);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> vertices(10, 30);
    std::vector<double> x, y;
    for (int i = 0; i < kShapes; ++i) {
      const int n = vertices(random);
      const double cx = (i % 400) * 100.0, cy = (i / 400) * 100.0;
      x.clear();
      y.clear();
      for (int v = 0; v < n; ++v) {
        const double a = -2 * M_PI * v / n;
        x.push_back(cx + 40 * std::cos(a));
        y.push_back(cy + 40 * std::sin(a));
      }
      x.push_back(x.front());
      y.push_back(y.front());
      SHPObject* shape =
          SHPCreateObject(SHPT_POLYGON, -1, 0, nullptr, nullptr, static_cast<int>(x.size()), x.data(), y.data(),
                          nullptr, nullptr);
      SHPWriteObject(shp, -1, shape);
      SHPDestroyObject(shape);
      DBFWriteStringAttribute(dbf, i, 0, ("shape " + std::to_string(i)).c_str());
      DBFWriteIntegerAttribute(dbf, i, 1, i);
      DBFWriteDoubleAttribute(dbf, i, 2, i * 1.25);
    }
    DBFClose(dbf);
    SHPClose(shp);
    return p;
  }();
  return path;
}

// What either side reads of one shape.
struct Record {
  int vertices = 0;
  std::string name;
  long long number = 0;
  double area = 0;
  bool operator==(const Record&) const = default;
};

// Calls `visit(dbf, i, shape)` for each shape of the shapefile as Shapelib
// reads it, the files open; the count of shapes, or nothing when they do not open.
template <typename Visit>
std::optional<int> ForEachShape(const std::string& path, Visit&& visit) {
  SHPHandle shp = SHPOpen(path.c_str(), "rb");
  DBFHandle dbf = DBFOpen(path.c_str(), "rb");
  if (!shp || !dbf) {
    if (shp) SHPClose(shp);
    if (dbf) DBFClose(dbf);
    return std::nullopt;
  }
  int count = 0;
  SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
  for (int i = 0; i < count; ++i) {
    SHPObject* shape = SHPReadObject(shp, i);
    visit(dbf, i, *shape);
    SHPDestroyObject(shape);
  }
  DBFClose(dbf);
  SHPClose(shp);
  return count;
}

std::vector<Record> ShapelibRecords(const std::string& path) {
  std::vector<Record> records;
  ForEachShape(path, [&](DBFHandle dbf, int i, const SHPObject& shape) {
    records.push_back({shape.nVertices, DBFReadStringAttribute(dbf, i, 0), DBFReadIntegerAttribute(dbf, i, 1),
                       DBFReadDoubleAttribute(dbf, i, 2)});
  });
  return records;
}

double NumberOf(std::string_view text) {
  std::string number(text);
  std::replace(number.begin(), number.end(), ',', '.');
  return std::strtod(number.c_str(), nullptr);
}

std::vector<Record> LayerRecords(const std::string& path) {
  std::vector<Record> records;
  auto view = polvex::TMapView::CreateOnImage(nullptr, false);
  if (polvex::OpenShpLay(*view, path, {0, 0, 0, 0}, 2, 0, 7) < 0) return records;
  const polvex::TLayer& layer = *view->LayerAt(0);
  for (const auto& object : layer.Content().objects) {
    Record record;
    for (const auto& part : object->parts) record.vertices += static_cast<int>(part.points.size());
    record.name = std::string(polvex::GetFieldValue(layer, *object, 0));
    record.number = static_cast<long long>(NumberOf(polvex::GetFieldValue(layer, *object, 1)));
    record.area = NumberOf(polvex::GetFieldValue(layer, *object, 2));
    records.push_back(std::move(record));
  }
  return records;
}

bool SidesAgree() {
  const std::vector<Record> ours = LayerRecords(ShapefilePath()), shapelib = ShapelibRecords(ShapefilePath());
  std::string difference;
  if (ours.size() != shapelib.size() || ours.size() != kShapes) {
    difference = std::to_string(ours.size()) + " objects against " + std::to_string(shapelib.size());
  } else {
    const auto apart = std::mismatch(ours.begin(), ours.end(), shapelib.begin());
    if (apart.first != ours.end())
      difference = "object " + std::to_string(apart.first - ours.begin()) + ": \"" + apart.first->name +
                   "\" against \"" + apart.second->name + "\"";
  }
  return bench::Agree(std::to_string(ours.size()) + " objects, each with the same vertex count, name, number and area",
                      difference.empty(), difference);
}

// One read by Shapelib alone: every shape and its three values; false when
// the files do not open.
bool ShapelibPass(const std::string& path) {
  double sum = 0;
  const std::optional<int> count = ForEachShape(path, [&](DBFHandle dbf, int i, const SHPObject& shape) {
    sum += shape.nVertices;
    sum += std::string(DBFReadStringAttribute(dbf, i, 0)).size();
    sum += DBFReadIntegerAttribute(dbf, i, 1);
    sum += DBFReadDoubleAttribute(dbf, i, 2);
  });
  benchmark::DoNotOptimize(sum);
  return count == kShapes;
}

// One read into a layer: a view made, the shapefile opened as its layer and
// the view released with its objects; false when it was not read whole.
bool OpenShpLayPass(const std::string& path) {
  auto view = polvex::TMapView::CreateOnImage(nullptr, false);
  const int32_t id = polvex::OpenShpLay(*view, path, {0, 0, 0, 0}, 2, 0, 7);
  const bool read = id >= 0 && view->LayerAt(0)->Content().objects.size() == kShapes;
  view.reset();
  return read;
}

void BM_ShapelibAlone(benchmark::State& state) {
  const std::string& path = ShapefilePath();
  for (auto _ : state)
    if (!ShapelibPass(path)) state.SkipWithError("shapefile not read");
}
BENCHMARK(BM_ShapelibAlone)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_OpenShpLay(benchmark::State& state) {
  const std::string& path = ShapefilePath();
  for (auto _ : state)
    if (!OpenShpLayPass(path)) state.SkipWithError("shapefile not read");
}
BENCHMARK(BM_OpenShpLay)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// One read in a fresh child: "ours" or "shapelib", the file as argument.
int RunFirstRead(int argc, char** argv, const bench::FirstRunRequest& request) {
  if (request.args.size() != 1) return 1;
  return bench::AnswerFirstRunWithGui(argc, argv, [&] {
    const std::string& path = request.args[0];
    return bench::SecondsOf([&] { return request.name == "ours" ? OpenShpLayPass(path) : ShapelibPass(path); });
  });
}

void PrintPairedRatios() {
  const std::string& path = ShapefilePath();
  bench::PrintLikeForLike("first read in a fresh process, OpenShpLay / Shapelib alone",
                          bench::PairFirstRuns({"ours", {path}}, {"shapelib", {path}}, 9));
  bench::PrintLikeForLike("repeated read, OpenShpLay / Shapelib alone",
                          bench::TimeCallsInPairs([&] { return OpenShpLayPass(path); },
                                                  [&] { return ShapelibPass(path); }, 21));
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto request = bench::FirstRunAsked(argc, argv)) return RunFirstRead(argc, argv, *request);
  // The figure beside compares the medians of 9 interleaved rounds of half a second.
  bench::InterleavedArguments args(argc, argv, 9);
  return bench::RunBenchmarksLikeForLikeFirst(args.Count(), args.Values(), SidesAgree, PrintPairedRatios,
                                              [](const bench::RatioReporter& r) {
    bench::PrintBeside(r, "repeated read, OpenShpLay / Shapelib alone", "BM_OpenShpLay", "BM_ShapelibAlone");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
  });
}
