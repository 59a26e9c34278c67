// A layer of 100 000 one-part lines whose 1 000 000 vertices come from a mapped
// store: mapping the store and walking every vertex through the layer's parts,
// against the same file read with read() into plain arrays and walked, by
// three readers: one that allocates and zero-fills fresh arrays each pass, one
// that allocates them without filling, and the careful one that reads into
// arrays it allocated once. All include opening and releasing. Each case starts from the store on disk and
// out of the page cache, as a program finds it, and reads it in once in its own
// way before the timed passes, which then find it in the page cache; that pass
// must give the sum of the vertices written, or the case is not timed. Times
// are the processor time of the benchmark's thread (its system time included),
// so that the figures stand on a machine busy with other work, where wall
// time also counts the waits for a processor. After the agreement of every
// walk, prints the like-for-like ratio mapped / read for each reader twice,
// timed in pairs, the mapped case's pass and the reader's back to back, which
// goes first alternating (the median of the pairs' ratios; see
// paired_timing.h): for the first pass in a fresh process (the program runs
// itself again as a child for one pass of one case, the store in the page
// cache; see first_run.h), and for the repeated pass in this process. Then
// the benchmark table, with the resident memory after each walk (whole
// process, and what the walk's data added to it) and what the mapped case's
// pass spends mapping, walking and closing; beside it the ratios of its
// medians.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <ctime>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/agreement.h"
#include "bench/first_run.h"
#include "bench/paired_timing.h"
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

// The processor time of the calling thread in seconds.
double ThreadSeconds() {
  timespec now {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Adds up the processor time of the passes it runs.
class PassClock {
 public:
  template <class Pass>
  void Run(Pass&& pass) {
    const double start = ThreadSeconds();
    pass();
    seconds_ += ThreadSeconds() - start;
  }
  double Seconds() const { return seconds_; }

 private:
  double seconds_ = 0;
};

// Runs `pass` and gives its processor time to the benchmark as the iteration's time.
template <class Pass>
void TimePass(benchmark::State& state, Pass&& pass) {
  PassClock clock;
  clock.Run(pass);
  state.SetIterationTime(clock.Seconds());
}

// The sum of x + y over every vertex the store holds, as its walks add it up.
double StoredSum() {
  double sum = 0;
  for (int i = 0; i < kParts * kVerticesPerPart; ++i) sum += i * 0.5 + i * 0.25;
  return sum;
}

struct Scene {
  QTemporaryDir folder;
  int32_t layerCounter = 0;
  std::unique_ptr<TLayer> layer;
  std::string storePath;

  // The scene of a store written afresh into a folder of its own, or of the
  // one already written into `storeFolder`.
  explicit Scene(const std::string& storeFolder = {}) {
    const std::string at = storeFolder.empty() ? folder.path().toStdString() : storeFolder;
    const std::string tab = at + "/lines.tab";
    storePath = at + "/lines.mpp";
    if (storeFolder.empty()) WriteStore();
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
  const double first = MapAndWalk(layer);
  polvex::CloseGeometryStore(layer);
  if (first != StoredSum()) state.SkipWithError("the mapped walk gives another sum");
  double resident = 0, added = 0;
  PassClock mapping, walk, closing;  // the parts of the passes, over all of them
  for (auto _ : state) {
    const double before = ResidentMiB();
    const double start = mapping.Seconds() + walk.Seconds() + closing.Seconds();
    mapping.Run([&] { polvex::WriteCopy(layer, 1); });
    walk.Run([&] { benchmark::DoNotOptimize(WalkLayer(layer)); });
    resident = ResidentMiB();
    added = resident - before;
    closing.Run([&] { polvex::CloseGeometryStore(layer); });
    state.SetIterationTime(mapping.Seconds() + walk.Seconds() + closing.Seconds() - start);
  }
  state.counters["resident_MiB"] = resident;
  state.counters["added_MiB"] = added;
  // Milliseconds per pass: opening, mapping and pointing the parts into the
  // view; the walk; taking the windows back, unmapping and closing.
  const auto perPass = [&](const PassClock& clock) {
    return benchmark::Counter(clock.Seconds() * 1e3 / static_cast<double>(state.iterations()));
  };
  state.counters["map_ms"] = perPass(mapping);
  state.counters["walk_ms"] = perPass(walk);
  state.counters["close_ms"] = perPass(closing);
}
BENCHMARK(BM_MappedStoreWalk)->UseManualTime()->Unit(benchmark::kMillisecond);

// The walk alone over a store that stays mapped: what reaching the vertices
// through the layer's objects and parts costs, with no mapping in the time.
void BM_WalkOfMappedLayer(benchmark::State& state) {
  Scene& scene = SharedScene();
  TLayer& layer = *scene.layer;
  polvex::WriteCopy(layer, 1);
  if (WalkLayer(layer) != StoredSum()) state.SkipWithError("the mapped walk gives another sum");
  for (auto _ : state) TimePass(state, [&] { benchmark::DoNotOptimize(WalkLayer(layer)); });
  polvex::CloseGeometryStore(layer);
}
BENCHMARK(BM_WalkOfMappedLayer)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// The arrays a reader reads the store into.
struct ReadArrays {
  std::unique_ptr<uint8_t[]> records;
  std::unique_ptr<TPointD[]> vertices;
};

// How a reader comes by its arrays on each pass.
enum class Arrays {
  FreshZeroed,    // allocated and zero-filled each pass, as std::vector does
  FreshUnfilled,  // allocated each pass, left as the allocator gives them
  AllocatedOnce,  // allocated once and read into again on every pass
};

ReadArrays AllocateArrays(bool zeroFill) {
  constexpr size_t records = size_t{kParts} * polvex::kPartImageSize, vertices = size_t{kParts} * kVerticesPerPart;
  if (zeroFill) return {std::make_unique<uint8_t[]>(records), std::make_unique<TPointD[]>(vertices)};
  return {std::make_unique_for_overwrite<uint8_t[]>(records), std::make_unique_for_overwrite<TPointD[]>(vertices)};
}

// Reads the store with read() into arrays and walks them, each pass opening
// and closing the file.
class StoreReader {
 public:
  explicit StoreReader(Arrays arrays) : arrays_(arrays) {
    if (arrays_ == Arrays::AllocatedOnce) kept_ = AllocateArrays(true);
  }

  // The sum of the vertices read; false when the store cannot be read.
  bool ReadAndWalk(const std::string& storePath, double& sum) const {
    ReadArrays fresh = arrays_ == Arrays::AllocatedOnce ? ReadArrays{} : AllocateArrays(arrays_ == Arrays::FreshZeroed);
    const ReadArrays& into = arrays_ == Arrays::AllocatedOnce ? kept_ : fresh;
    const int fd = ::open(storePath.c_str(), O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && ReadAll(fd, into.records.get(), size_t{kParts} * polvex::kPartImageSize, kRecordsOffset) &&
                      ReadAll(fd, into.vertices.get(), size_t{kParts} * kVerticesPerPart * sizeof(TPointD), kVerticesOffset);
    if (fd >= 0) ::close(fd);
    sum = Walk(into);
    return read;
  }

 private:
  static double Walk(const ReadArrays& arrays) {
    const std::span<const uint8_t> records(arrays.records.get(), size_t{kParts} * polvex::kPartImageSize);
    double sum = 0;
    size_t next = 0;
    for (int i = 0; i < kParts; ++i) {
      const int32_t count = polvex::GetI32(records, size_t(i) * polvex::kPartImageSize);
      for (int32_t v = 0; v < count; ++v, ++next) sum += arrays.vertices[next].x + arrays.vertices[next].y;
    }
    return sum;
  }

  Arrays arrays_;
  ReadArrays kept_;
};

void BM_ReadIntoArraysWalk(benchmark::State& state, Arrays arrays) {
  Scene& scene = SharedScene();
  const StoreReader reader(arrays);
  scene.PutStoreOutOfCache();
  double sum = 0;
  if (!reader.ReadAndWalk(scene.storePath, sum) || sum != StoredSum())
    state.SkipWithError("the read walk gives another sum");
  double resident = 0, added = 0;
  for (auto _ : state) {
    const double before = ResidentMiB();
    bool read = false;
    TimePass(state, [&] { read = reader.ReadAndWalk(scene.storePath, sum); });
    if (!read) state.SkipWithError("store not read");
    benchmark::DoNotOptimize(sum);
    resident = ResidentMiB();
    added = resident - before;
  }
  state.counters["resident_MiB"] = resident;
  state.counters["added_MiB"] = added;
}
BENCHMARK_CAPTURE(BM_ReadIntoArraysWalk, fresh_zeroed, Arrays::FreshZeroed)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIntoArraysWalk, fresh_unfilled, Arrays::FreshUnfilled)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIntoArraysWalk, allocated_once, Arrays::AllocatedOnce)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr struct {
  Arrays arrays;
  const char* name;
} kReaders[] = {
    {Arrays::FreshZeroed, "fresh_zeroed"},
    {Arrays::FreshUnfilled, "fresh_unfilled"},
    {Arrays::AllocatedOnce, "allocated_once"},
};

}  // namespace

// Every walk, once, before anything is timed: each must give the sum of the
// vertices written.
bool AllWalksAgree() {
  Scene& scene = SharedScene();
  const double mapped = MapAndWalk(*scene.layer);
  polvex::CloseGeometryStore(*scene.layer);
  bool agree = mapped == StoredSum();
  std::string found = "stored " + std::to_string(StoredSum()) + ", mapped " + std::to_string(mapped);
  for (const auto& reader : kReaders) {
    double read = 0;
    agree = StoreReader(reader.arrays).ReadAndWalk(scene.storePath, read) && read == StoredSum() && agree;
    found += std::string(", ") + reader.name + " " + std::to_string(read);
  }
  return bench::Agree("the mapped walk and every read walk give the sum of the stored vertices", agree, found);
}

// One pass of the mapped case over `scene`'s store, in seconds of the
// thread's processor time: it maps, walks and closes as the repeated ones
// do. Nothing when the walk does not give the stored sum.
std::optional<double> MappedPass(Scene& scene) {
  double sum = 0;
  PassClock clock;
  clock.Run([&] {
    sum = MapAndWalk(*scene.layer);
    polvex::CloseGeometryStore(*scene.layer);
  });
  return sum == StoredSum() ? std::optional<double>(clock.Seconds()) : std::nullopt;
}

// One pass of a reader over `scene`'s store (reading, walking and releasing),
// the reader made first inside the time when `make` says which; the same
// seconds and failure as MappedPass.
std::optional<double> ReadPass(const StoreReader* reader, const Scene& scene, std::optional<Arrays> make = {}) {
  double sum = 0;
  bool read = false;
  PassClock clock;
  clock.Run([&] {
    read = make ? StoreReader(*make).ReadAndWalk(scene.storePath, sum) : reader->ReadAndWalk(scene.storePath, sum);
  });
  return read && sum == StoredSum() ? std::optional<double>(clock.Seconds()) : std::nullopt;
}

// The first pass of a case in a fresh process, over the store written into
// `storeFolder`: a reader's pass allocates its arrays too, whatever they are.
int RunFirstPass(int argc, char** argv, const bench::FirstRunRequest& request) {
  if (request.args.size() != 1) return 1;
  return bench::AnswerFirstRunWithGui(argc, argv, [&]() -> std::optional<double> {
    Scene scene(request.args[0]);
    if (request.name == "mapped") return MappedPass(scene);
    const auto reader =
        std::find_if(std::begin(kReaders), std::end(kReaders), [&](const auto& r) { return request.name == r.name; });
    if (reader == std::end(kReaders)) return std::nullopt;
    return ReadPass(nullptr, scene, reader->arrays);
  });
}

// The mapped case against each reader, in pairs, the store in the page
// cache: the first pass in pairs of fresh children, then the repeated pass
// in this process, each reader made once as its benchmark makes it.
void PrintPairedRatios() {
  Scene& scene = SharedScene();
  const std::string folder = scene.folder.path().toStdString();
  for (const auto& reader : kReaders) {
    const std::string what = std::string("mapped / read into ") + reader.name + " arrays, processor time";
    bench::PrintLikeForLike("first pass in a fresh process, " + what,
                            bench::PairFirstRuns({"mapped", {folder}}, {reader.name, {folder}}, 9));
    const StoreReader repeated(reader.arrays);
    bench::PrintLikeForLike("repeated pass, " + what,
                            bench::TimeInPairs([&] { return MappedPass(scene); },
                                               [&] { return ReadPass(&repeated, scene); }, 21));
  }
}

int main(int argc, char** argv) {
  if (const auto request = bench::FirstRunAsked(argc, argv)) return RunFirstPass(argc, argv, *request);
  // The figures beside compare the medians of 9 interleaved rounds.
  bench::InterleavedArguments args(argc, argv, 9);
  return bench::RunBenchmarksLikeForLikeFirst(args.Count(), args.Values(), AllWalksAgree, PrintPairedRatios,
                                              [](const bench::RatioReporter& reporter) {
    for (const auto& reader : kReaders) {
      const std::string read = std::string("BM_ReadIntoArraysWalk/") + reader.name;
      const std::string what = std::string("read into ") + reader.name + " arrays, processor time";
      bench::PrintBeside(reporter, "repeated pass, mapped / " + what, "BM_MappedStoreWalk", read);
      if (reader.arrays == Arrays::AllocatedOnce)
        bench::PrintBeside(reporter, "walk of the mapped layer alone / " + what, "BM_WalkOfMappedLayer", read);
    }
  });
}
