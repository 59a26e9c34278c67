// Tiles written to and read from the tile cache against the same work done
// with SQLite's own prepared statements on a second connection to the same
// file: the same table layout and pragmas, 20 000 distinct tiles of 10-30 KB
// a side. Each side reads back only the tiles it wrote itself, so neither
// reads pages the other one brought in. The file lies in memory (/dev/shm
// where there is one), so that what is measured is the work around SQLite
// rather than the disk's flushes. Before timing, a hundred tiles written by
// each side are read back by both and compared with what was written, and
// that agreement is printed first. Then the like-for-like ratios cache / raw,
// for writes and for reads, from batches of tiles in pairs, a batch of the
// cache's and the same batch of the raw side's back to back, which goes first
// alternating (the median of the pairs' ratios; see paired_timing.h). Both
// are repeated work in a running program; opening the cache is not timed.
// Then the benchmark table, and beside it the ratios of its rates.
#include "webmap/cache/tile_cache.h"

#include "bench/agreement.h"
#include "bench/paired_timing.h"
#include "rate_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kTiles = 20000;
constexpr int kLevel = 18;
constexpr int kCacheColumnBase = 0;
constexpr int kRawColumnBase = 1 << 20;
constexpr int kCheckColumnBase = 2 << 20;
constexpr int kCheckedTiles = 100;
constexpr int kPairedCacheColumnBase = 3 << 20;
constexpr int kPairedRawColumnBase = 4 << 20;
constexpr int kPairedBatch = 500;
constexpr std::size_t kMinTileBytes = 10 * 1024;
constexpr std::size_t kMaxTileBytes = 30 * 1024;

// Tile contents: slices of one block of random bytes, of random sizes and
// starting points, the same for both sides.
class TileBytes {
 public:
  TileBytes() : pool_(kMaxTileBytes * 4, '\0') {
    std::mt19937 random(20240611);
    for (char& c : pool_) c = static_cast<char>(random());
    std::uniform_int_distribution<std::size_t> size(kMinTileBytes, kMaxTileBytes);
    std::uniform_int_distribution<std::size_t> start(0, pool_.size() - kMaxTileBytes);
    for (int i = 0; i < kTiles; ++i) slices_.push_back({start(random), size(random)});
    order_.resize(kTiles);
    for (int i = 0; i < kTiles; ++i) order_[static_cast<std::size_t>(i)] = i;
    std::shuffle(order_.begin(), order_.end(), random);
  }

  std::string_view Tile(int i) const {
    const auto& [start, size] = slices_[static_cast<std::size_t>(i)];
    return std::string_view(pool_).substr(start, size);
  }
  // The tiles in the order they are read back.
  int ReadOrder(int i) const { return order_[static_cast<std::size_t>(i)]; }

 private:
  std::string pool_;
  std::vector<std::pair<std::size_t, std::size_t>> slices_;
  std::vector<int> order_;
};

// The baseline: a connection of its own with one prepared statement for
// writing and one for reading, reset after each use.
class RawTiles {
 public:
  RawTiles(const std::string& utf8Path, const std::string& table) {
    if (sqlite3_open_v2(utf8Path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
      throw std::runtime_error("open");
    sqlite3_busy_timeout(db_, 5000);
    Prepare("INSERT OR REPLACE INTO " + table + " (l, x, y, version, data) VALUES (?, ?, ?, ?, ?)", &write_);
    Prepare("SELECT data, old FROM " + table + " WHERE l = ? AND x = ? AND y = ?", &read_);
  }
  ~RawTiles() {
    sqlite3_finalize(write_);
    sqlite3_finalize(read_);
    sqlite3_close_v2(db_);
  }
  RawTiles(const RawTiles&) = delete;
  RawTiles& operator=(const RawTiles&) = delete;

  void Write(int column, int row, std::string_view bytes) {
    sqlite3_bind_int(write_, 1, kLevel);
    sqlite3_bind_int(write_, 2, column);
    sqlite3_bind_int(write_, 3, row);
    sqlite3_bind_int(write_, 4, 0);
    sqlite3_bind_blob64(write_, 5, bytes.data(), bytes.size(), SQLITE_STATIC);
    const int rc = sqlite3_step(write_);
    sqlite3_reset(write_);
    if (rc != SQLITE_DONE) throw std::runtime_error("write");
  }

  bool Read(int column, int row, std::string& stream) {
    sqlite3_bind_int(read_, 1, kLevel);
    sqlite3_bind_int(read_, 2, column);
    sqlite3_bind_int(read_, 3, row);
    bool found = false;
    if (sqlite3_step(read_) == SQLITE_ROW && sqlite3_column_int64(read_, 1) == 0) {
      const void* data = sqlite3_column_blob(read_, 0);
      const int size = sqlite3_column_bytes(read_, 0);
      if (data && size > 0) {
        stream.append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        found = true;
      }
    }
    sqlite3_reset(read_);
    return found;
  }

 private:
  void Prepare(const std::string& sql, sqlite3_stmt** statement) {
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, statement, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
};

QString MemoryFolder() {
  const QDir shm("/dev/shm");
  const QString folder = shm.exists() && QFileInfo(shm.path()).isWritable() ? shm.path() : QDir::tempPath();
  return folder + "/bench-tile-cache-XXXXXX";
}

// One cache file shared by both sides.
struct Setting {
  Setting() : dir(MemoryFolder()), bytes() {
    if (!dir.isValid()) throw std::runtime_error("no temporary folder");
    cache = std::make_unique<pv::TWMSCacheManager>(dir.filePath("cache.db3"));
    cacheId = cache->GetCacheID("{BENCH-MAP}");
    cache->CreateTilesTable(cacheId);
    raw = std::make_unique<RawTiles>(dir.filePath("cache.db3").toUtf8().toStdString(), "Tiles_" + cacheId);
  }

  QTemporaryDir dir;
  TileBytes bytes;
  std::unique_ptr<pv::TWMSCacheManager> cache;
  std::string cacheId;
  std::unique_ptr<RawTiles> raw;
};

Setting* setting = nullptr;

// Writes the side's 20 000 tiles, one an iteration.
template <typename Write>
void WriteTiles(benchmark::State& state, Write write) {
  int i = 0;
  for (auto _ : state) {
    write(i, setting->bytes.Tile(i));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

// Reads the side's tiles back in a shuffled order, each into an emptied stream.
template <typename Read>
void ReadTiles(benchmark::State& state, Read read) {
  int i = 0;
  std::string stream;
  for (auto _ : state) {
    const int tile = setting->bytes.ReadOrder(i++);
    stream.clear();
    if (!read(tile, stream)) state.SkipWithError("a tile was not read");
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RawWrite(benchmark::State& state) {
  WriteTiles(state, [](int i, std::string_view bytes) { setting->raw->Write(kRawColumnBase + i, i, bytes); });
}
BENCHMARK(BM_RawWrite)->Iterations(kTiles);

void BM_CacheWrite(benchmark::State& state) {
  WriteTiles(state, [](int i, std::string_view bytes) {
    setting->cache->WriteTile(setting->cacheId, 0, kLevel, kCacheColumnBase + i, i, bytes);
  });
}
BENCHMARK(BM_CacheWrite)->Iterations(kTiles);

void BM_RawRead(benchmark::State& state) {
  ReadTiles(state, [](int i, std::string& stream) { return setting->raw->Read(kRawColumnBase + i, i, stream); });
}
BENCHMARK(BM_RawRead)->Iterations(kTiles);

void BM_CacheRead(benchmark::State& state) {
  ReadTiles(state, [](int i, std::string& stream) {
    return setting->cache->ReadTile(setting->cacheId, kLevel, kCacheColumnBase + i, i, stream, false);
  });
}
BENCHMARK(BM_CacheRead)->Iterations(kTiles);

// Tiles written by either side read back the same bytes through both.
bool SidesAgree() {
  int mismatches = 0;
  for (int i = 0; i < kCheckedTiles; ++i) {
    const std::string_view bytes = setting->bytes.Tile(i);
    const int cacheColumn = kCheckColumnBase + 2 * i, rawColumn = cacheColumn + 1;
    setting->cache->WriteTile(setting->cacheId, 0, kLevel, cacheColumn, i, bytes);
    setting->raw->Write(rawColumn, i, bytes);
    for (const int column : {cacheColumn, rawColumn}) {
      std::string throughCache, throughRaw;
      const bool read = setting->cache->ReadTile(setting->cacheId, kLevel, column, i, throughCache, false) &&
                        setting->raw->Read(column, i, throughRaw);
      if (!read || throughCache != bytes || throughRaw != bytes) ++mismatches;
    }
  }
  return bench::Agree(std::to_string(kCheckedTiles) + " tiles written by each side read back the same through both",
                      mismatches == 0, std::to_string(mismatches) + " reads differ");
}

// Writes, then reads, of all the tiles in batches, the cache's batch and the
// raw side's in pairs; each side writes to and reads from columns of its own.
void PrintPairedRatios() {
  constexpr int kBatches = kTiles / kPairedBatch;
  int writeBatch[2] = {0, 0}, readBatch[2] = {0, 0};
  const auto write = [&](int side) {
    const int first = kPairedBatch * writeBatch[side]++;
    for (int i = first; i < first + kPairedBatch; ++i) {
      if (side == 0)
        setting->cache->WriteTile(setting->cacheId, 0, kLevel, kPairedCacheColumnBase + i, i, setting->bytes.Tile(i));
      else
        setting->raw->Write(kPairedRawColumnBase + i, i, setting->bytes.Tile(i));
    }
  };
  bench::PrintLikeForLike("tile writes, cache / raw",
                          bench::TimeCallsInPairs([&] { write(0); }, [&] { write(1); }, kBatches, 1), kPairedBatch);
  const auto read = [&](int side) {
    const int first = kPairedBatch * readBatch[side]++;
    std::string stream;
    for (int i = first; i < first + kPairedBatch; ++i) {
      const int tile = setting->bytes.ReadOrder(i);
      stream.clear();
      const bool found = side == 0 ? setting->cache->ReadTile(setting->cacheId, kLevel, kPairedCacheColumnBase + tile,
                                                              tile, stream, false)
                                   : setting->raw->Read(kPairedRawColumnBase + tile, tile, stream);
      if (!found) return false;
    }
    return true;
  };
  bench::PrintLikeForLike("tile reads, cache / raw",
                          bench::TimeCallsInPairs([&] { return read(0); }, [&] { return read(1); }, kBatches, 1),
                          kPairedBatch);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Setting local;
  setting = &local;
  if (!SidesAgree()) return 1;
  PrintPairedRatios();
  pv_bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Rates: the time an item takes through the cache over the raw time is 1 / these.
  pv_bench::PrintRatio(reporter, "beside: tile reads, rate of cache / raw", "BM_CacheRead/iterations:20000",
                       "BM_RawRead/iterations:20000");
  pv_bench::PrintRatio(reporter, "beside: tile writes, rate of cache / raw", "BM_CacheWrite/iterations:20000",
                       "BM_RawWrite/iterations:20000");
  setting = nullptr;
  benchmark::Shutdown();
  return 0;
}
