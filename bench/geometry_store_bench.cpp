// A layer of 100 000 one-part lines whose 1 000 000 vertices come from a mapped
// store: mapping the store and walking every vertex through the layer's parts,
// against the same file read with read() into plain arrays and walked. Both
// include opening and releasing. Each case starts from the store on disk and
// out of the page cache, as a program finds it, and reads it in once in its own
// way before the timed passes, which then find it in the page cache. Prints the
// ratio mapped / read and the resident memory after each walk (whole process,
// and what the walk's data added to it).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/ratio_reporter.h"
#include "kernel/codecs/byte_image.h"
#include "kernel/model/store/record_images.h"
#include "kernel/model/store/geometry_store.h"
#include "kernel/model/layer.h"

namespace {

using polvex::TLayer;

constexpr int kParts = 100000;
constexpr int kVerticesPerPart = 10;
constexpr size_t kRecordsOffset = 8;
constexpr size_t kVerticesOffset = kRecordsOffset + size_t{kParts} * polvex::kPartImageSize;

// The resident set of the process in MiB.
double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Scene {
  QTemporaryDir folder;
  int32_t layerCounter = 0;
  std::unique_ptr<TLayer> layer;
  std::string storePath;

  Scene() {
    const std::string tab = (folder.path() + "/lines.tab").toStdString();
    storePath = (folder.path() + "/lines.mpp").toStdString();
    WriteStore();
    layer = std::make_unique<TLayer>(nullptr, tab, layerCounter);
    layer->OpenLay(true);
    for (int i = 0; i < kParts; ++i) {
      auto object = std::make_unique<polvex::TFeatureM>();
      layer->InitNewFeature(*object);
      object->type = polvex::FT_POLYLINE;
      object->parts.resize(1);
      layer->AppendObject(std::move(object));
    }
  }

  // Writes the store's pages to disk and drops them from the page cache.
  void PutStoreOutOfCache() const {
    const int fd = ::open(storePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }

  void WriteStore() const {
    std::ofstream out(storePath, std::ios::binary);
    const char header[8] = {};
    out.write(header, sizeof header);
    polvex::TPartM part;
    part.points.resize(kVerticesPerPart);
    for (int i = 0; i < kParts; ++i) {
      part.box = {double(i), 0, double(i) + 1, 1};
      const auto image = polvex::PartImage(part);
      out.write(reinterpret_cast<const char*>(image.data()), image.size());
    }
    for (int i = 0; i < kParts * kVerticesPerPart; ++i) {
      const TPointD p{i * 0.5, i * 0.25};
      out.write(reinterpret_cast<const char*>(&p), sizeof p);
    }
  }
};

Scene& SharedScene() {
  static Scene scene;
  return scene;
}

double WalkLayer(const TLayer& layer) {
  double sum = 0;
  for (const auto& object : layer.GetObjList())
    for (const polvex::TPartM& part : object->parts)
      for (const TPointD& p : part.points) sum += p.x + p.y;
  return sum;
}

double MapAndWalk(TLayer& layer) {
  polvex::WriteCopy(layer, 1);
  return WalkLayer(layer);
}

void BM_MappedStoreWalk(benchmark::State& state) {
  Scene& scene = SharedScene();
  TLayer& layer = *scene.layer;
  scene.PutStoreOutOfCache();
  MapAndWalk(layer);
  polvex::CloseGeometryStore(layer);
  double resident = 0, added = 0;
  for (auto _ : state) {
    const double before = ResidentMiB();
    benchmark::DoNotOptimize(MapAndWalk(layer));
    resident = ResidentMiB();
    added = resident - before;
    polvex::CloseGeometryStore(layer);
  }
  state.counters["resident_MiB"] = resident;
  state.counters["added_MiB"] = added;
}
BENCHMARK(BM_MappedStoreWalk)->Unit(benchmark::kMillisecond);

// The walk alone over a store that stays mapped: what reaching the vertices
// through the layer's objects and parts costs, with no mapping in the time.
void BM_WalkOfMappedLayer(benchmark::State& state) {
  Scene& scene = SharedScene();
  TLayer& layer = *scene.layer;
  polvex::WriteCopy(layer, 1);
  WalkLayer(layer);
  for (auto _ : state) benchmark::DoNotOptimize(WalkLayer(layer));
  polvex::CloseGeometryStore(layer);
}
BENCHMARK(BM_WalkOfMappedLayer)->Unit(benchmark::kMillisecond);

bool ReadAll(int fd, void* into, size_t bytes, size_t offset) {
  auto* at = static_cast<char*>(into);
  while (bytes > 0) {
    const ssize_t got = ::pread(fd, at, bytes, static_cast<off_t>(offset));
    if (got <= 0) return false;
    at += got;
    offset += static_cast<size_t>(got);
    bytes -= static_cast<size_t>(got);
  }
  return true;
}

// Reads the store into fresh arrays and walks them; false when it cannot.
bool ReadAndWalk(const std::string& storePath, double& sum) {
  const int fd = ::open(storePath.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<uint8_t> records(size_t{kParts} * polvex::kPartImageSize);
  std::vector<TPointD> vertices(size_t{kParts} * kVerticesPerPart);
  const bool read = fd >= 0 && ReadAll(fd, records.data(), records.size(), kRecordsOffset) &&
                    ReadAll(fd, vertices.data(), vertices.size() * sizeof(TPointD), kVerticesOffset);
  if (fd >= 0) ::close(fd);
  sum = 0;
  size_t next = 0;
  for (int i = 0; i < kParts; ++i) {
    const int32_t count = polvex::GetI32(records, size_t(i) * polvex::kPartImageSize);
    for (int32_t v = 0; v < count; ++v, ++next) sum += vertices[next].x + vertices[next].y;
  }
  return read;
}

void BM_ReadIntoArraysWalk(benchmark::State& state) {
  Scene& scene = SharedScene();
  scene.PutStoreOutOfCache();
  double sum = 0;
  ReadAndWalk(scene.storePath, sum);
  double resident = 0, added = 0;
  for (auto _ : state) {
    const double before = ResidentMiB();
    if (!ReadAndWalk(scene.storePath, sum)) state.SkipWithError("store not read");
    benchmark::DoNotOptimize(sum);
    resident = ResidentMiB();
    added = resident - before;
  }
  state.counters["resident_MiB"] = resident;
  state.counters["added_MiB"] = added;
}
BENCHMARK(BM_ReadIntoArraysWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    const auto mapped = reporter.Time("BM_MappedStoreWalk"), read = reporter.Time("BM_ReadIntoArraysWalk");
    const auto walk = reporter.Time("BM_WalkOfMappedLayer");
    if (mapped && read && *read > 0) std::printf("mapped / read: %.2f (goal <= 1.30)\n", *mapped / *read);
    if (walk && read && *read > 0) std::printf("walk of the mapped layer alone / read: %.2f\n", *walk / *read);
  });
}
