// Reading a MapInfo table of 4 600 styled multipolygons (about 410 000
// vertices, three fields) into a layer with AddLayer, as .TAB and as .MIF,
// against GDAL reading the same file alone through OGR's C API (every feature,
// every ring's points and every field as text). GDAL writes both files once
// per run from WKT. Before timing, both readings are compared feature by
// feature (parts, vertex count, coordinate sums and the three values). Each
// side's time runs from opening to closing: GDAL closes its dataset, the
// layer's view is released with its objects.
//
// The table library reads through GDAL's cache of file blocks, so the
// like-for-like baseline is GDAL alone given that same cache, which leaves
// between the two AddLayer's own work; these figures come first, timed in
// pairs, ours and GDAL's back to back, which goes first alternating (the
// median of the pairs' ratios):
// - the first read in a fresh process, as a user meets it: the program runs
//   itself again as a child for one read of one side, which must load and
//   register what it reads with (the table library, GDAL's drivers) and take
//   its memory fresh from the system;
// - the repeated read in this process, each read finding what the reads
//   before it loaded and released.
// Beside them: the same against GDAL without a file cache, the first read in
// pairs of children, the repeated one from nine interleaved rounds per side.
// Last, what stays resident after the last read, from opening to closing, of
// a .TAB, a .MIF and a shapefile of the same objects, ours against GDAL alone,
// each in a fresh child.
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/first_run.h"
#include "bench/gdal_features.h"
#include "bench/paired_timing.h"
#include "bench/parcel_layer.h"
#include "bench/resident_memory.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/layer.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "platform/cp1251.h"

namespace {

constexpr int kFeatures = 4600;
constexpr int kLeastVertices = 400000;

// One multipolygon as WKT: a ring with a hole and a second ring beside it,
// 40 to 60, 12 to 20 and 15 to 25 vertices before closing.
std::string MultipolygonWkt(int index, std::mt19937& random) {
  const double cx = (index % 80) * 1000.0 + 500, cy = (index / 80) * 1000.0 + 500;
  std::string wkt = "MULTIPOLYGON(";
  const auto ring = [&](double x, double y, double radius, int vertices, bool clockwise) {
    std::string text = "(";
    char point[64];
    for (int v = 0; v <= vertices; ++v) {
      const double a = (clockwise ? -2 : 2) * M_PI * (v % vertices) / vertices;
      std::snprintf(point, sizeof point, "%s%.3f %.3f", v ? "," : "", x + radius * std::cos(a),
                    y + radius * std::sin(a));
      text += point;
    }
    return text + ")";
  };
  std::uniform_int_distribution<int> outer(40, 60), hole(12, 20), second(15, 25);
  wkt += "(" + ring(cx - 150, cy, 300, outer(random), true) + "," + ring(cx - 150, cy, 100, hole(random), false) +
         "),";
  wkt += "(" + ring(cx + 300, cy + 300, 120, second(random), true) + "))";
  return wkt;
}

// Pens and brushes of eight colours, as MapInfo tables carry them.
std::string StyleOf(int index) {
  static const char* const colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00",
                                        "#00ffff", "#ff00ff", "#808080", "#804000"};
  const char* colour = colours[index % 8];
  return std::string("BRUSH(fc:") + colour + ",bc:#ffffff,id:\"mapinfo-brush-" + std::to_string(2 + index % 3) +
         ",ogr-brush-0\");PEN(w:1px,c:#000000,id:\"mapinfo-pen-2,ogr-pen-0\")";
}

enum class Format { kTab, kMif, kShp };

// Writes the table with GDAL's MapInfo driver (or the shapefile with its
// shapefile driver); false when GDAL refuses.
bool WriteTable(const std::string& path, Format format) {
  GDALDriverH driver = GDALGetDriverByName(format == Format::kShp ? "ESRI Shapefile" : "MapInfo File");
  if (!driver) return false;
  char** options = nullptr;
  if (format != Format::kShp) options = CSLSetNameValue(options, "FORMAT", format == Format::kMif ? "MIF" : "TAB");
  GDALDatasetH ds = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, options);
  CSLDestroy(options);
  if (!ds) return false;
  OGRLayerH layer = bench::CreateParcelLayer(ds, format != Format::kShp ? "0,0,100000,100000" : nullptr, wkbMultiPolygon);
  bool written = layer != nullptr;
  std::mt19937 random(11);
  for (int i = 0; written && i < kFeatures; ++i) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    const std::string wkt = MultipolygonWkt(i, random);
    char* text = const_cast<char*>(wkt.c_str());
    OGRGeometryH geometry = nullptr;
    written = OGR_G_CreateFromWkt(&text, nullptr, &geometry) == OGRERR_NONE;
    OGR_F_SetGeometryDirectly(feature, geometry);
    OGR_F_SetStyleString(feature, StyleOf(i).c_str());
    OGR_F_SetFieldString(feature, 0, ("Участок " + std::to_string(i)).c_str());
    OGR_F_SetFieldInteger(feature, 1, i * 7 - 1000);
    OGR_F_SetFieldDouble(feature, 2, i * 1.25 + 0.5);
    written = written && OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
    OGR_F_Destroy(feature);
  }
  GDALClose(ds);
  return written;
}

// The file of `format`, written once per run; empty when GDAL refused.
const std::string& FilePath(Format format) {
  static QTemporaryDir dir;
  static const std::string paths[] = {dir.filePath("parcels.tab").toStdString(),
                                      dir.filePath("parcels_text.mif").toStdString(),
                                      dir.filePath("parcels_shape.shp").toStdString()};
  static const bool made = [] {
    GDALAllRegister();
    return WriteTable(paths[0], Format::kTab) && WriteTable(paths[1], Format::kMif) && WriteTable(paths[2], Format::kShp);
  }();
  static const std::string none;
  if (!made) return none;
  return paths[static_cast<int>(format)];
}

const std::string& TablePath(bool mif) { return FilePath(mif ? Format::kMif : Format::kTab); }

// What either side reads of one feature.
struct Record {
  int parts = 0;
  int vertices = 0;
  double xSum = 0, ySum = 0;
  std::vector<std::string> values;  // UTF-8
  bool operator==(const Record&) const = default;
};

void AddPoints(Record& record, OGRGeometryH geometry, std::vector<double>& x, std::vector<double>& y) {
  const int members = OGR_G_GetGeometryCount(geometry);
  if (members > 0) {
    for (int i = 0; i < members; ++i) AddPoints(record, OGR_G_GetGeometryRef(geometry, i), x, y);
    return;
  }
  const int count = OGR_G_GetPointCount(geometry);
  x.resize(static_cast<size_t>(count));
  y.resize(static_cast<size_t>(count));
  OGR_G_GetPoints(geometry, x.data(), sizeof(double), y.data(), sizeof(double), nullptr, 0);
  ++record.parts;
  record.vertices += count;
  for (int i = 0; i < count; ++i) {
    record.xSum += x[i];
    record.ySum += y[i];
  }
}

// GDAL's cache of file blocks on this thread while it lives, as the table
// library reads a table for AddLayer: GDAL alone given it too leaves between
// the two only AddLayer's own work.
struct FileBlockCache {
  const CPLConfigOptionSetter cache{"VSI_CACHE", "TRUE", false};
  const CPLConfigOptionSetter cacheBytes{"VSI_CACHE_SIZE", "4000000", false};
};

// GDAL alone: every feature, its rings' points and its fields as text, read
// through GDAL's cache of file blocks when `cached`. The records are kept
// only when `records` is given.
[[gnu::noinline]] long long GdalPass(const std::string& path, std::vector<Record>* records, bool cached = false) {
  std::optional<FileBlockCache> cache;
  if (cached) cache.emplace();
  const char* drivers[] = {"MapInfo File", "ESRI Shapefile", nullptr};
  long long vertices = 0;
  std::vector<double> x, y;
  const bool opened = bench::ForEachGdalFeature(path, drivers, [&](OGRFeatureH feature) {
    Record record;
    if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) AddPoints(record, geometry, x, y);
    for (int i = 0; i < OGR_F_GetFieldCount(feature); ++i)
      record.values.emplace_back(OGR_F_GetFieldAsString(feature, i));
    vertices += record.vertices;
    if (records) records->push_back(std::move(record));
  });
  return opened ? vertices : -1;
}

std::vector<Record> LayerRecords(const std::string& path) {
  std::vector<Record> records;
  auto view = polvex::TMapView::CreateOnImage(nullptr, false);
  if (!polvex::AddLayer(*view, path)) return records;
  for (const auto& object : view->LayerAt(0)->Content().objects) {
    Record record;
    for (const auto& part : object->parts) {
      ++record.parts;
      record.vertices += static_cast<int>(part.points.size());
      for (const auto& point : part.points) {
        record.xSum += point.x;
        record.ySum += point.y;
      }
    }
    for (const std::string& value : object->values) record.values.push_back(platform::Cp1251ToUtf8(value));
    records.push_back(std::move(record));
  }
  return records;
}

bool SidesAgreeOn(bool mif) {
  const std::string& path = TablePath(mif);
  std::vector<Record> gdal;
  const long long vertices = GdalPass(path, &gdal);
  const std::vector<Record> ours = LayerRecords(path);
  std::string difference;
  if (ours.size() != gdal.size() || ours.size() != kFeatures) {
    difference = std::to_string(ours.size()) + " objects against " + std::to_string(gdal.size());
  } else if (vertices < kLeastVertices) {
    difference = "only " + std::to_string(vertices) + " vertices";
  } else {
    const auto apart = std::mismatch(ours.begin(), ours.end(), gdal.begin());
    if (apart.first != ours.end()) {
      const Record &a = *apart.first, &b = *apart.second;
      difference = "object " + std::to_string(apart.first - ours.begin()) + ": " + std::to_string(a.vertices) +
                   " vertices against " + std::to_string(b.vertices) + ", \"" +
                   (a.values.empty() ? "" : a.values[0]) + "\" against \"" + (b.values.empty() ? "" : b.values[0]) +
                   "\"";
    }
  }
  return bench::Agree(std::string(mif ? ".MIF: " : ".TAB: ") + std::to_string(ours.size()) + " objects, " +
                          std::to_string(vertices) +
                          " vertices, each object with the same parts, vertex count, coordinate sums and values",
                      difference.empty(), difference);
}

// GDAL through its cache of file blocks reads the very records it reads without.
bool CacheChangesNothing() {
  std::vector<Record> plain, cached;
  GdalPass(TablePath(false), &plain);
  GdalPass(TablePath(false), &cached, true);
  return bench::Agree(".TAB: GDAL reads the same records through its cache of file blocks", plain == cached,
                      "records differ");
}

bool SidesAgree() {
  const bool tab = SidesAgreeOn(false);
  const bool mif = SidesAgreeOn(true);
  const bool cache = CacheChangesNothing();
  return tab && mif && cache;
}

void GdalAlone(benchmark::State& state, bool mif, bool cached = false) {
  const std::string& path = TablePath(mif);
  for (auto _ : state) {
    const long long vertices = GdalPass(path, nullptr, cached);
    if (vertices < kLeastVertices) state.SkipWithError("table not read");
    benchmark::DoNotOptimize(vertices);
  }
}

void OurAddLayer(benchmark::State& state, bool mif) {
  const std::string& path = TablePath(mif);
  for (auto _ : state) {
    auto view = polvex::TMapView::CreateOnImage(nullptr, false);
    if (!polvex::AddLayer(*view, path) || view->LayerAt(0)->Content().objects.size() != kFeatures)
      state.SkipWithError("table not read");
    view.reset();
  }
}

void BM_TabGdalAlone(benchmark::State& state) { GdalAlone(state, false); }
void BM_TabGdalCached(benchmark::State& state) { GdalAlone(state, false, true); }
void BM_TabAddLayer(benchmark::State& state) { OurAddLayer(state, false); }
void BM_MifGdalAlone(benchmark::State& state) { GdalAlone(state, true); }
void BM_MifGdalCached(benchmark::State& state) { GdalAlone(state, true, true); }
void BM_MifAddLayer(benchmark::State& state) { OurAddLayer(state, true); }
BENCHMARK(BM_TabGdalAlone)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_TabGdalCached)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_TabAddLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_MifGdalAlone)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_MifGdalCached)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_MifAddLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// One read of one side, in seconds: GDAL reading (through its cache of file
// blocks for "gdal-cached"), or a view made, the table added as a layer and
// the view released with its objects. In a fresh process GDAL first
// registers its drivers, and the view loads the table library. Nothing when
// the table is not read.
std::optional<double> TimedRead(const std::string& side, const std::string& path, bool fresh) {
  const auto start = std::chrono::steady_clock::now();
  if (side == "gdal" || side == "gdal-cached") {
    if (fresh) GDALAllRegister();
    if (GdalPass(path, nullptr, side == "gdal-cached") < kLeastVertices) return std::nullopt;
  } else {
    auto view = polvex::TMapView::CreateOnImage(nullptr, false);
    if (!polvex::AddLayer(*view, path) || view->LayerAt(0)->Content().objects.size() != kFeatures) return std::nullopt;
    view.reset();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A baseline GDAL side: how a child is asked for it and how a line names it.
struct Baseline {
  const char* side;
  const char* name;
};
constexpr Baseline kSameCache{"gdal-cached", "GDAL alone through the same file cache"};
constexpr Baseline kNoCache{"gdal", "GDAL alone without a file cache"};

// The memory-given-back child: "memory-<side>" reads the file `kRounds`
// times, each read from opening to closing (ours: a view made, the layer
// added and the view freed), and prints the process's resident bytes before
// the first read, after the first, after the last, and after the last once
// the C library's heap gave its free pages back (malloc_trim), then the bytes
// in huge pages after the last and the growth of memory not backed by files
// (the rest is the code and data pages of the libraries loaded).
constexpr char kMemoryCase[] = "memory-";
constexpr int kRounds = 20;

int AnswerMemoryGivenBack(const std::string& side, const std::string& path) {
  const auto resident = [] { return bench::ResidentNow().value_or(bench::ResidentMemory{}); };
  const bench::ResidentMemory before = resident();
  bench::ResidentMemory first;
  for (int round = 0; round < kRounds; ++round) {
    if (!TimedRead(side, path, round == 0)) return 1;
    if (round == 0) first = resident();
  }
  const bench::ResidentMemory last = resident();
  malloc_trim(0);
  const bench::ResidentMemory trimmed = resident();
  std::printf("resident %lld %lld %lld %lld %lld %lld\n", before.bytes, first.bytes, last.bytes, trimmed.bytes,
              last.hugeBytes, trimmed.anonymousBytes - before.anonymousBytes);
  return before.bytes > 0 ? 0 : 1;
}

int RunFirstRead(int argc, char** argv, const bench::FirstRunRequest& request) {
  if (request.args.size() != 1) return 1;
  if (request.name.rfind(kMemoryCase, 0) == 0) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return AnswerMemoryGivenBack(request.name.substr(std::strlen(kMemoryCase)), request.args[0]);
  }
  return bench::AnswerFirstRunWithGui(argc, argv, [&] { return TimedRead(request.name, request.args[0], true); });
}

// What stays resident after the last read, for ours and for GDAL alone
// through the same file cache, each in a fresh child.
void PrintMemoryGivenBack() {
  constexpr struct {
    Format format;
    const char* name;
  } kFiles[] = {{Format::kTab, ".TAB"}, {Format::kMif, ".MIF"}, {Format::kShp, ".SHP"}};
  for (const auto& file : kFiles)
    for (const char* side : {"ours", "gdal-cached"}) {
      const std::optional<QByteArray> out = bench::RunInChild(kMemoryCase + std::string(side), {FilePath(file.format)});
      long long before = 0, first = 0, last = 0, trimmed = 0, huge = 0, anonymous = 0;
      if (!out || std::sscanf(out->constData(), "resident %lld %lld %lld %lld %lld %lld", &before, &first, &last,
                              &trimmed, &huge, &anonymous) != 6) {
        std::printf("memory given back, %s, %s: the child failed\n", file.name, side);
        continue;
      }
      const auto mib = [&](long long bytes) { return (bytes - before) / double(1 << 20); };
      std::printf("memory given back, %s, %s: resident beyond what the process held before the first read: "
                  "%+.1f MiB after the first read, %+.1f MiB after %d, %+.1f MiB once the C library's heap gave back "
                  "its free pages, of which %+.1f MiB not backed by files (%.1f MiB of huge pages)\n",
                  file.name, std::string(side) == "ours" ? "AddLayer, view freed" : kSameCache.name, mib(first),
                  mib(last), kRounds, mib(trimmed), anonymous / double(1 << 20), huge / double(1 << 20));
    }
}

const char* FormatName(bool mif) { return mif ? ".MIF" : ".TAB"; }

void PrintPaired(const std::string& what, const std::optional<bench::PairedFigures>& figures, const char* pairs) {
  if (!figures) {
    std::printf("%s: a read failed\n", what.c_str());
    return;
  }
  std::printf("%s: %.2f (median of %d pairs' ratios, %s; %.1f ms against %.1f ms)\n", what.c_str(), figures->ratio,
              figures->pairs, pairs, figures->ours * 1e3, figures->baseline * 1e3);
  std::fflush(stdout);
}

// The first read in a fresh process against `baseline`, in pairs of children.
void PrintFirstRead(bool mif, const Baseline& baseline, int pairs, const char* lead) {
  const std::string& path = TablePath(mif);
  PrintPaired(std::string(lead) + FormatName(mif) + " first read in a fresh process, AddLayer / " + baseline.name,
              bench::PairFirstRuns({"ours", {path}}, {baseline.side, {path}}, pairs), "fresh children back to back");
}

// The repeated read in this process against `baseline`, in pairs of reads.
void PrintRepeatedRead(bool mif, const Baseline& baseline, int pairs, const char* lead) {
  const std::string& path = TablePath(mif);
  PrintPaired(std::string(lead) + FormatName(mif) + " repeated read, AddLayer / " + baseline.name,
              bench::TimeInPairs([&] { return TimedRead("ours", path, false); },
                                 [&] { return TimedRead(baseline.side, path, false); }, pairs),
              "reads back to back");
}

// Like for like: both sides read through the same cache of file blocks.
void PrintLikeForLike() {
  for (const bool mif : {false, true}) {
    PrintFirstRead(mif, kSameCache, 15, "like for like: ");
    PrintRepeatedRead(mif, kSameCache, 31, "like for like: ");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto request = bench::FirstRunAsked(argc, argv)) return RunFirstRead(argc, argv, *request);
  // The figures beside compare the medians of 9 interleaved rounds of half a second.
  bench::InterleavedArguments args(argc, argv, 9);
  return bench::RunBenchmarksLikeForLikeFirst(
      args.Count(), args.Values(), SidesAgree, PrintLikeForLike, [](const bench::RatioReporter& r) {
        for (const bool mif : {false, true}) {
          PrintFirstRead(mif, kNoCache, 9, "beside: ");
          const std::string kind = mif ? "Mif" : "Tab";
          const auto ours = r.Time("BM_" + kind + "AddLayer"), gdal = r.Time("BM_" + kind + "GdalAlone");
          if (ours && gdal)
            std::printf("beside: %s repeated read, AddLayer / %s: %.2f (%.1f ms against %.1f ms, medians of 9 rounds)\n",
                        FormatName(mif), kNoCache.name, *ours / *gdal, *ours, *gdal);
        }
        PrintMemoryGivenBack();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
      });
}
