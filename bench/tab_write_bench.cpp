// Writing a layer of 200 000 regions (1.4 million vertices, three fields) to a
// MapInfo table and to a shapefile with WriteToFile, against ogr2ogr turning
// the same table into the same format. GDAL writes the table once per run.
// Before anything is timed, one write of each side is read back with GDAL and
// compared feature by feature (vertex counts, coordinate sums, values).
//
// Timed as a user meets it: the first write in a fresh process. Our side is a
// child of this program that adds the table as a layer and then writes it,
// and only the write is timed; ogr2ogr's side is the whole ogr2ogr process
// (started by a child of this program, which also reads its peak memory).
// The two run in pairs, which of them goes first alternating from pair to
// pair; the figure is the median of the pairs' ratios.
//
// Memory: our child measures its resident memory before and after adding the
// layer (the loaded layer's memory), then starts counting its peak afresh and
// writes; what the write adds is its peak less the memory it started from.
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/gdal_features.h"
#include "bench/first_run.h"
#include "bench/parcel_layer.h"
#include "kernel/model/layer.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel/view/map_view.h"

extern char** environ;

namespace {

constexpr int kRegions = 200000;
constexpr int kVerticesPerRing = 7;  // a closed hexagon
constexpr int kPairs = 7;

// The table every write starts from, written with GDAL's MapInfo driver.
bool WriteSourceTable(const std::string& path) {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("MapInfo File");
  if (!driver) return false;
  GDALDatasetH ds = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (!ds) return false;
  OGRLayerH layer = bench::CreateParcelLayer(ds, "0,0,1000000,1000000", wkbPolygon);
  bool written = layer != nullptr;
  double x[kVerticesPerRing], y[kVerticesPerRing];
  for (int i = 0; written && i < kRegions; ++i) {
    const double cx = (i % 500) * 2000.0 + 1000, cy = (i / 500) * 2000.0 + 1000, r = 400 + (i % 37) * 10;
    for (int v = 0; v < kVerticesPerRing; ++v) {
      const double a = 2 * M_PI * (v % (kVerticesPerRing - 1)) / (kVerticesPerRing - 1);
      x[v] = std::round((cx + r * std::cos(a)) * 100) / 100;
      y[v] = std::round((cy + r * std::sin(a)) * 100) / 100;
    }
    OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
    OGR_G_SetPoints(ring, kVerticesPerRing, x, sizeof(double), y, sizeof(double), nullptr, 0);
    OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
    OGR_G_AddGeometryDirectly(polygon, ring);
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetGeometryDirectly(feature, polygon);
    OGR_F_SetStyleString(feature, i % 2 ? "BRUSH(fc:#ff0000,bc:#ffffff,id:\"mapinfo-brush-2,ogr-brush-0\");"
                                          "PEN(w:1px,c:#000000,id:\"mapinfo-pen-2,ogr-pen-0\")"
                                        : "BRUSH(fc:#00ff00,bc:#ffffff,id:\"mapinfo-brush-3,ogr-brush-2\");"
                                          "PEN(w:2px,c:#0000ff,id:\"mapinfo-pen-2,ogr-pen-0\")");
    OGR_F_SetFieldString(feature, 0, ("Участок " + std::to_string(i)).c_str());
    OGR_F_SetFieldInteger(feature, 1, i * 7 - 1000);
    OGR_F_SetFieldDouble(feature, 2, i * 1.25 + 0.5);
    written = OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
    OGR_F_Destroy(feature);
  }
  GDALClose(ds);
  return written;
}

// Resident memory now and the peak since it was last reset, in bytes.
long long StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key)) * 1024;
  return -1;
}

// Starts counting the process's peak memory from what it holds now.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// What one child reports.
struct Sample {
  double seconds = 0;
  double layerBytes = 0;  // ours: the loaded layer's memory
  double addedBytes = 0;  // ours: what the write added to the peak; ogr2ogr: its peak
};

// Our side in a child: the table added as a layer, then written; the write's
// seconds and memory.
int OursInChild(int argc, char** argv, const std::string& source, const std::string& target) {
  return bench::AnswerFirstRunWithGui(argc, argv, [&]() -> std::optional<double> {
    auto view = polvex::TMapView::CreateOnImage(nullptr, false);
    const long long beforeLoad = StatusBytes("VmRSS:");
    if (!polvex::AddLayer(*view, source) || view->LayerAt(0)->Content().objects.size() != kRegions)
      return std::nullopt;
    const long long loaded = StatusBytes("VmRSS:");
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    if (polvex::WriteLayerToFile(*view, 0, target.c_str()) != 1) return std::nullopt;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("memory %lld %lld\n", loaded - beforeLoad, StatusBytes("VmHWM:") - loaded);
    return seconds;
  });
}

// ogr2ogr's side in a child: the whole ogr2ogr process, and its peak memory.
// A table gets the bounds of the source's coordinates, as ours gets bounds
// around them: GDAL's own bounds for a table without a coordinate system are
// far wider, and its grid would be coarser than the source's.
int OgrInChild(const std::string& format, const std::string& source, const std::string& target) {
  std::vector<std::string> args = {"ogr2ogr", "-f", format, target, source};
  if (format == "MapInfo File") args.insert(args.begin() + 3, {"-lco", "BOUNDS=0,0,1000000,1000000"});
  // A shapefile's text in Windows-1251, as ours (GDAL's own choice, Latin-1,
  // would turn the Cyrillic names into question marks).
  if (format == "ESRI Shapefile") args.insert(args.begin() + 3, {"-lco", "ENCODING=CP1251"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "ogr2ogr", nullptr, nullptr, argv.data(), environ) != 0) return 1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  std::printf("memory 0 %lld\n", static_cast<long long>(usage.ru_maxrss) * 1024);
  return bench::AnswerFirstRun(seconds);
}

std::optional<Sample> RunChild(const std::string& side, const std::string& format, const std::string& source,
                               const std::string& target) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromStdString(bench::kFirstRunFlag + side), QString::fromStdString(format),
               QString::fromStdString(source), QString::fromStdString(target)});
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    return std::nullopt;
  const QByteArray out = child.readAllStandardOutput();
  Sample sample;
  long long layer = 0, added = 0;
  const int memory = out.lastIndexOf("memory ");
  const int seconds = out.lastIndexOf("first-run-seconds ");
  if (memory < 0 || seconds < 0 || std::sscanf(out.constData() + memory, "memory %lld %lld", &layer, &added) != 2 ||
      std::sscanf(out.constData() + seconds, "first-run-seconds %lf", &sample.seconds) != 1)
    return std::nullopt;
  sample.layerBytes = static_cast<double>(layer);
  sample.addedBytes = static_cast<double>(added);
  return sample;
}

// What GDAL reads of a written file: per feature the vertex count and the
// coordinate sums, and the three values.
struct Written {
  std::vector<int> vertices;
  std::vector<double> xSums, ySums;
  std::vector<std::string> values;
};

void SumPoints(OGRGeometryH g, int& count, double& x, double& y) {
  if (OGR_G_GetGeometryCount(g) > 0) {
    for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) SumPoints(OGR_G_GetGeometryRef(g, i), count, x, y);
    return;
  }
  for (int i = 0; i < OGR_G_GetPointCount(g); ++i) {
    ++count;
    x += OGR_G_GetX(g, i);
    y += OGR_G_GetY(g, i);
  }
}

Written ReadWritten(const std::string& path) {
  Written w;
  bench::ForEachGdalFeature(path, nullptr, [&](OGRFeatureH f) {
    int count = 0;
    double x = 0, y = 0;
    if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) SumPoints(g, count, x, y);
    w.vertices.push_back(count);
    w.xSums.push_back(x);
    w.ySums.push_back(y);
    std::string values;
    for (int i = 0; i < OGR_F_GetFieldCount(f); ++i) values += std::string(OGR_F_GetFieldAsString(f, i)) + "|";
    w.values.push_back(values);
  });
  return w;
}

// Ours and ogr2ogr's files hold the same features: vertex counts, values, and
// coordinate sums to a thousandth of a unit a vertex (the two tables' grids
// are spread over bounds of their own, a step of some 0.0005 units).
bool SameFeatures(const std::string& name, const std::string& ours, const std::string& theirs) {
  const Written a = ReadWritten(ours), b = ReadWritten(theirs);
  std::string difference;
  if (a.vertices.size() != kRegions || b.vertices.size() != kRegions)
    difference = std::to_string(a.vertices.size()) + " features against " + std::to_string(b.vertices.size());
  for (size_t i = 0; difference.empty() && i < a.vertices.size(); ++i)
    if (a.vertices[i] != b.vertices[i] || a.values[i] != b.values[i] ||
        std::fabs(a.xSums[i] - b.xSums[i]) > 1e-3 * a.vertices[i] ||
        std::fabs(a.ySums[i] - b.ySums[i]) > 1e-3 * a.vertices[i])
      difference = "feature " + std::to_string(i) + ": " + a.values[i] + " against " + b.values[i];
  long long vertices = 0;
  for (int v : a.vertices) vertices += v;
  return bench::Agree(name + ": " + std::to_string(a.vertices.size()) + " features, " + std::to_string(vertices) +
                          " vertices, each with the same vertex count, coordinate sums and values as ogr2ogr's",
                      difference.empty(), difference);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

struct Format {
  const char* name;       // as printed
  const char* extension;  // of the written file
  const char* ogrFormat;  // ogr2ogr's -f
};

// A folder of its own for each write (ogr2ogr does not write over a file).
std::string Target(const QTemporaryDir& dir, const Format& format, const std::string& side, int round) {
  const QString folder = dir.filePath(QString::fromStdString(side + std::to_string(round) + format.extension));
  QDir().mkpath(folder);
  return (folder + "/parcels" + format.extension).toStdString();
}

// One write of each side, read back and compared.
bool SidesAgree(const QTemporaryDir& dir, const std::string& source, const Format& format) {
  const std::string ours = Target(dir, format, "agree-ours", 0), theirs = Target(dir, format, "agree-ogr", 0);
  if (!RunChild("ours", format.ogrFormat, source, ours) || !RunChild("ogr2ogr", format.ogrFormat, source, theirs))
    return bench::Agree(format.name, false, "a write failed");
  return SameFeatures(format.name, ours, theirs);
}

bool Measure(const QTemporaryDir& dir, const std::string& source, const Format& format) {
  std::vector<double> ratios, oursSeconds, ogrSeconds, layerBytes, addedBytes, ogrPeaks;
  for (int round = 0; round < kPairs; ++round) {
    std::optional<Sample> a, b;
    const std::string oursTarget = Target(dir, format, "ours", round), ogrTarget = Target(dir, format, "ogr", round);
    if (round % 2 == 0) {
      a = RunChild("ours", format.ogrFormat, source, oursTarget);
      b = RunChild("ogr2ogr", format.ogrFormat, source, ogrTarget);
    } else {
      b = RunChild("ogr2ogr", format.ogrFormat, source, ogrTarget);
      a = RunChild("ours", format.ogrFormat, source, oursTarget);
    }
    for (const std::string& written : {oursTarget, ogrTarget})
      QDir(QFileInfo(QString::fromStdString(written)).path()).removeRecursively();
    if (!a || !b) {
      std::printf("%s: a write failed\n", format.name);
      return false;
    }
    ratios.push_back(a->seconds / b->seconds);
    oursSeconds.push_back(a->seconds);
    ogrSeconds.push_back(b->seconds);
    layerBytes.push_back(a->layerBytes);
    addedBytes.push_back(a->addedBytes);
    ogrPeaks.push_back(b->addedBytes);
  }
  const double mib = 1024.0 * 1024.0;
  std::printf("%s first write in a fresh process, WriteToFile / ogr2ogr: %.2f, at most 1.25 (median of %d pairs' "
              "ratios; medians %.0f ms against %.0f ms)\n",
              format.name, Median(ratios), kPairs, Median(oursSeconds) * 1e3, Median(ogrSeconds) * 1e3);
  std::printf("%s write's addition to the peak memory over the loaded layer's: %.0f MiB of %.0f MiB, %.0f %%, at "
              "most 25 %% (ogr2ogr's whole peak: %.0f MiB; medians of %d)\n",
              format.name, Median(addedBytes) / mib, Median(layerBytes) / mib,
              100 * Median(addedBytes) / Median(layerBytes), Median(ogrPeaks) / mib, kPairs);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto request = bench::FirstRunAsked(argc, argv)) {
    if (request->args.size() != 3) return 1;
    const std::string& format = request->args[0];
    const std::string& source = request->args[1];
    const std::string& target = request->args[2];
    if (request->name == "ogr2ogr") return OgrInChild(format, source, target);
    return OursInChild(argc, argv, source, target);
  }
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string source = dir.filePath("parcels.tab").toStdString();
  if (!WriteSourceTable(source)) {
    std::printf("the source table could not be written\n");
    return 1;
  }
  const Format formats[] = {{".TAB", ".tab", "MapInfo File"}, {".SHP", ".shp", "ESRI Shapefile"}};
  bool agreed = true;
  for (const Format& format : formats) agreed = SidesAgree(dir, source, format) && agreed;
  if (!agreed) return 1;
  bool all = true;
  for (const Format& format : formats) all = Measure(dir, source, format) && all;
  return all ? 0 : 1;
}
