// Writing a layer of 200 000 regions (1.4 million vertices, three fields) to a
// MapInfo table and to a shapefile with WriteToFile, against GDAL writing the
// same features to the same format. GDAL writes the source table once per
// run. Before anything is timed, one write of each side is read back with
// GDAL and compared feature by feature (vertex counts, coordinate sums,
// values); those agreements are printed first.
//
// Like for like, each side starts from the source already in its memory and
// times only the write, the file closed: ours adds the table as a layer and
// writes it; the baseline, GDAL's own writer, reads the table into GDAL's
// memory driver and translates it into the file with ogr2ogr's options (the
// same library call ogr2ogr makes). These figures come next, timed in pairs,
// ours and GDAL's back to back, which goes first alternating (the median of
// the pairs' ratios; see paired_timing.h):
// - the first write in a fresh process, as a user meets it: each side is a
//   child of this program that loads the source untimed and writes once;
// - the repeated write in this process, each to a fresh folder.
// Memory: a child measures its resident memory before and after loading the
// source (the loaded source's memory), then starts counting its peak afresh
// and writes; what the write adds is its peak less the memory it started from.
//
// Beside: the whole ogr2ogr process (reading the table as well, started by a
// child of this program, which also reads its peak memory) against our
// child's write, in pairs of children.
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_api.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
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
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/agreement.h"
#include "bench/gdal_features.h"
#include "bench/first_run.h"
#include "bench/paired_timing.h"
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

// ogr2ogr's options for `format`: the format and its layer options. A table
// gets the bounds of the source's coordinates, as ours gets bounds around
// them: GDAL's own bounds for a table without a coordinate system are far
// wider, and its grid would be coarser than the source's. A shapefile's text
// is in Windows-1251, as ours (GDAL's own choice, Latin-1, would turn the
// Cyrillic names into question marks).
std::vector<std::string> TranslateOptions(const std::string& format) {
  std::vector<std::string> options = {"-f", format};
  if (format == "MapInfo File") options.insert(options.end(), {"-lco", "BOUNDS=0,0,1000000,1000000"});
  if (format == "ESRI Shapefile") options.insert(options.end(), {"-lco", "ENCODING=CP1251"});
  return options;
}

// GDAL's writer: the source table read into GDAL's memory driver, ready to
// be written by the library call ogr2ogr makes, with ogr2ogr's options.
class GdalWriter {
 public:
  GdalWriter(const std::string& format, const std::string& source) {
    GDALAllRegister();
    std::vector<std::string> texts = TranslateOptions(format);
    std::vector<char*> options;
    for (std::string& text : texts) options.push_back(text.data());
    options.push_back(nullptr);
    options_ = GDALVectorTranslateOptionsNew(options.data(), nullptr);
    GDALDatasetH file = GDALOpenEx(source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!file) return;
    char* toMemory[] = {const_cast<char*>("-f"), const_cast<char*>("Memory"), nullptr};
    GDALVectorTranslateOptions* memoryOptions = GDALVectorTranslateOptionsNew(toMemory, nullptr);
    memory_ = GDALVectorTranslate("source", nullptr, 1, &file, memoryOptions, nullptr);
    GDALVectorTranslateOptionsFree(memoryOptions);
    GDALClose(file);
  }
  ~GdalWriter() {
    if (memory_) GDALClose(memory_);
    if (options_) GDALVectorTranslateOptionsFree(options_);
  }
  GdalWriter(const GdalWriter&) = delete;
  GdalWriter& operator=(const GdalWriter&) = delete;

  bool Loaded() const { return memory_ && options_; }
  // Writes the features to `target` and closes it; false when GDAL failed.
  bool Write(const std::string& target) {
    GDALDatasetH source = memory_;
    GDALDatasetH written = GDALVectorTranslate(target.c_str(), nullptr, 1, &source, options_, nullptr);
    if (!written) return false;
    GDALClose(written);
    return true;
  }

 private:
  GDALVectorTranslateOptions* options_ = nullptr;
  GDALDatasetH memory_ = nullptr;
};

// Our writer: the source table added as the layer of a view.
class OurWriter {
 public:
  explicit OurWriter(const std::string& source) : view_(polvex::TMapView::CreateOnImage(nullptr, false)) {
    loaded_ = polvex::AddLayer(*view_, source) && view_->LayerAt(0)->Content().objects.size() == kRegions;
  }
  bool Loaded() const { return loaded_; }
  bool Write(const std::string& target) { return polvex::WriteLayerToFile(*view_, 0, target.c_str()) == 1; }

 private:
  std::unique_ptr<polvex::TMapView> view_;
  bool loaded_ = false;
};

// A side in a child: the source loaded into the side's writer untimed, then
// written once; the write's seconds and memory.
template <typename Writer>
int WriterInChild(int argc, char** argv, const std::string& format, const std::string& source,
                  const std::string& target) {
  return bench::AnswerFirstRunWithGui(argc, argv, [&]() -> std::optional<double> {
    const long long beforeLoad = StatusBytes("VmRSS:");
    std::optional<Writer> writer;
    if constexpr (std::is_same_v<Writer, GdalWriter>)
      writer.emplace(format, source);
    else
      writer.emplace(source);
    if (!writer->Loaded()) return std::nullopt;
    const long long loaded = StatusBytes("VmRSS:");
    ResetPeak();
    const std::optional<double> seconds = bench::SecondsOf([&] { return writer->Write(target); });
    std::printf("memory %lld %lld\n", loaded - beforeLoad, StatusBytes("VmHWM:") - loaded);
    return seconds;
  });
}

// ogr2ogr's side in a child: the whole ogr2ogr process, and its peak memory.
int OgrInChild(const std::string& format, const std::string& source, const std::string& target) {
  std::vector<std::string> args = {"ogr2ogr"};
  for (const std::string& option : TranslateOptions(format)) args.push_back(option);
  args.insert(args.end(), {target, source});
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
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    const QByteArray errors = child.readAllStandardError().trimmed();
    std::printf("the %s child writing %s failed (exit code %d)%s%s\n", side.c_str(), target.c_str(), child.exitCode(),
                errors.isEmpty() ? "" : ": ", errors.right(300).constData());
    return std::nullopt;
  }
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

// One write of each side, read back and compared with ogr2ogr's.
bool SidesAgree(const QTemporaryDir& dir, const std::string& source, const Format& format) {
  const std::string ours = Target(dir, format, "agree-ours", 0), gdal = Target(dir, format, "agree-gdal", 0),
                    ogr = Target(dir, format, "agree-ogr", 0);
  if (!RunChild("ours", format.ogrFormat, source, ours) || !RunChild("gdal", format.ogrFormat, source, gdal) ||
      !RunChild("ogr2ogr", format.ogrFormat, source, ogr))
    return bench::Agree(format.name, false, "a write failed");
  const bool oursAgree = SameFeatures(std::string(format.name) + ", ours", ours, ogr);
  return SameFeatures(std::string(format.name) + ", GDAL's writer", gdal, ogr) && oursAgree;
}

// A side's write to a folder of its own, timed, the folder removed after the
// timer stopped; nothing when the write failed.
template <typename Write>
std::optional<double> TimedWrite(const QTemporaryDir& dir, const Format& format, const std::string& side, int round,
                                 Write&& write) {
  const std::string target = Target(dir, format, side, round);
  const std::optional<double> seconds = bench::SecondsOf([&] { return write(target); });
  QDir(QFileInfo(QString::fromStdString(target)).path()).removeRecursively();
  return seconds;
}

// Like for like: the first write in a fresh process, then the repeated one in
// this process, ours against GDAL's writer, in pairs.
bool MeasureLikeForLike(const QTemporaryDir& dir, const std::string& source, const Format& format) {
  int round = 0;
  const auto child = [&](const char* side) -> std::optional<double> {
    const std::string target = Target(dir, format, side, round++);
    const std::optional<Sample> sample = RunChild(side, format.ogrFormat, source, target);
    QDir(QFileInfo(QString::fromStdString(target)).path()).removeRecursively();
    return sample ? std::optional<double>(sample->seconds) : std::nullopt;
  };
  const std::optional<bench::PairedFigures> first =
      bench::TimeInPairs([&] { return child("ours"); }, [&] { return child("gdal"); }, kPairs);
  bench::PrintLikeForLike(std::string(format.name) + " first write in a fresh process, WriteToFile / GDAL's writer",
                          first);
  OurWriter ours(source);
  GdalWriter gdal(format.ogrFormat, source);
  if (!ours.Loaded() || !gdal.Loaded()) {
    std::printf("%s: the source was not loaded\n", format.name);
    return false;
  }
  const std::optional<bench::PairedFigures> repeated = bench::TimeInPairs(
      [&] { return TimedWrite(dir, format, "repeated-ours", round++, [&](const std::string& t) { return ours.Write(t); }); },
      [&] { return TimedWrite(dir, format, "repeated-gdal", round++, [&](const std::string& t) { return gdal.Write(t); }); },
      kPairs);
  bench::PrintLikeForLike(std::string(format.name) + " repeated write, WriteToFile / GDAL's writer", repeated);
  return first && repeated;
}

// Beside: our child's write against the whole ogr2ogr process, with memory.
bool MeasureBesideOgr2ogr(const QTemporaryDir& dir, const std::string& source, const Format& format) {
  std::vector<double> oursSeconds, ogrSeconds, layerBytes, addedBytes, ogrPeaks;
  int round = 0;
  const auto child = [&](const char* side, std::vector<double>& seconds) -> std::optional<double> {
    const std::string target = Target(dir, format, side, round++);
    const std::optional<Sample> sample = RunChild(side, format.ogrFormat, source, target);
    QDir(QFileInfo(QString::fromStdString(target)).path()).removeRecursively();
    if (!sample) return std::nullopt;
    seconds.push_back(sample->seconds);
    if (side == std::string("ours")) {
      layerBytes.push_back(sample->layerBytes);
      addedBytes.push_back(sample->addedBytes);
    } else {
      ogrPeaks.push_back(sample->addedBytes);
    }
    return sample->seconds;
  };
  const std::optional<bench::PairedFigures> figures = bench::TimeInPairs(
      [&] { return child("ours", oursSeconds); }, [&] { return child("ogr2ogr", ogrSeconds); }, kPairs);
  if (!figures) {
    std::printf("%s: a write failed\n", format.name);
    return false;
  }
  const double mib = 1024.0 * 1024.0;
  std::printf("beside: %s first write in a fresh process, WriteToFile alone / the whole ogr2ogr process: %.2f, at most "
              "1.25 (median of %d pairs' ratios; medians %.0f ms against %.0f ms)\n",
              format.name, figures->ratio, kPairs, figures->ours * 1e3, figures->baseline * 1e3);
  std::printf("beside: %s write's addition to the peak memory over the loaded layer's: %.0f MiB of %.0f MiB, %.0f %%, "
              "at most 25 %% (ogr2ogr's whole peak: %.0f MiB; medians of %d)\n",
              format.name, bench::MedianOf(addedBytes) / mib, bench::MedianOf(layerBytes) / mib,
              100 * bench::MedianOf(addedBytes) / bench::MedianOf(layerBytes), bench::MedianOf(ogrPeaks) / mib, kPairs);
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
    if (request->name == "gdal") return WriterInChild<GdalWriter>(argc, argv, format, source, target);
    return WriterInChild<OurWriter>(argc, argv, format, source, target);
  }
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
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
  for (const Format& format : formats) all = MeasureLikeForLike(dir, source, format) && all;
  for (const Format& format : formats) all = MeasureBesideOgr2ogr(dir, source, format) && all;
  return all ? 0 : 1;
}
