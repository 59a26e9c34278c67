// Keeping the cache file below its maximum size: the oldest tiles above the
// overview levels of the map being written go first, a batch at a time.
#include "webmap/cache/tile_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "tile_cache_support.h"

namespace {

using pv::TWMSCacheManager;
using pv_test::CacheFile;
using pv_test::RawDb;
using pv_test::StatusRecorder;

constexpr std::int64_t kMiB = 1048576;
constexpr int kTileBytes = 20000;
constexpr int kOverviewLevel = 3;
constexpr int kDetailLevel = 9;

// Tiles of the map "1000" made directly in the file, oldest first: the
// overview tiles, then the detail tiles by column. The other map "1001" gets
// one detail tile older than all of them.
void FillMaps(const CacheFile& file, int overviewTiles, int detailTiles) {
  {
    TWMSCacheManager cache(file.Path());
    cache.CreateTilesTable("1000");
    cache.CreateTilesTable("1001");
  }
  RawDb db(file);
  pv::TSQLiteTransaction transaction(db.Db());
  auto insert = db.Db().Prepare(
      "INSERT INTO Tiles_1000 (l, x, y, data, modtime) "
      "VALUES (?, ?, 0, randomblob(?), datetime('now', '-' || ? || ' minutes'))");
  for (int i = 0; i < overviewTiles + detailTiles; ++i) {
    insert.Bind(1, i < overviewTiles ? kOverviewLevel : kDetailLevel).Bind(2, i).Bind(3, kTileBytes);
    insert.Bind(4, 100000 - i).Run();
    insert.Reset();
  }
  db.Exec("INSERT INTO Tiles_1001 (l, x, y, data, modtime) VALUES (9, 0, 0, x'00', datetime('now', '-1 year'))");
  transaction.Commit();
}

std::vector<std::int64_t> Columns(RawDb& db, int level) {
  auto query = db.Db().Prepare("SELECT x FROM Tiles_1000 WHERE l = ? ORDER BY x");
  query.Bind(1, level);
  std::vector<std::int64_t> columns;
  while (query.Step()) columns.push_back(query.ColumnInt64(0));
  return columns;
}

TEST(TileCacheEviction, TheOldestDetailTilesOfTheWrittenMapGoUntilTheFileFits) {
  CacheFile file;
  constexpr int kOverview = 10, kDetail = 70;  // about 1.6 MiB
  FillMaps(file, kOverview, kDetail);
  TWMSCacheManager cache(file.Path());
  ASSERT_GT(cache.RunningSize(), 3 * kMiB / 2);
  cache.SetMaxSizeMB(1);
  cache.SetDeleteBatch(5);
  StatusRecorder status;
  cache.WriteTile("1000", 0, kDetailLevel, 1000, 0, std::string(kTileBytes, 'n'));

  EXPECT_LE(cache.GetDBFileSize(), kMiB);
  EXPECT_EQ(cache.RunningSize(), cache.GetDBFileSize());
  EXPECT_GT(status.Count(7), 1);
  EXPECT_EQ(status.Count(7), status.Count(8));
  RawDb db(file);
  EXPECT_EQ(Columns(db, kOverviewLevel).size(), static_cast<size_t>(kOverview));
  // What is left of the detail level is its newest part, the new tile included,
  // and whole batches went.
  const std::vector<std::int64_t> left = Columns(db, kDetailLevel);
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left.back(), 1000);
  const auto deleted = static_cast<int>(kDetail + 1 - left.size());
  EXPECT_EQ(deleted % 5, 0);
  EXPECT_EQ(deleted / 5, status.Count(7));
  for (size_t i = 0; i + 1 < left.size(); ++i) EXPECT_EQ(left[i], kOverview + deleted + static_cast<int>(i));
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Tiles_1001"), 1);
}

TEST(TileCacheEviction, OverviewLevelsStayEvenAboveTheMaximum) {
  CacheFile file;
  FillMaps(file, 70, 0);
  TWMSCacheManager cache(file.Path());
  cache.SetMaxSizeMB(1);
  StatusRecorder status;
  cache.WriteTile("1000", 0, kOverviewLevel, 500, 0, "tile");
  cache.WriteTile("1000", 0, 4, 501, 0, "tile");

  EXPECT_GT(cache.GetDBFileSize(), kMiB);
  EXPECT_EQ(status.Count(7), 2);  // one empty round per write
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Tiles_1000"), 72);
}

TEST(TileCacheEviction, TheStatusWindowHearsEachStepInOrder) {
  CacheFile file;
  FillMaps(file, 0, 70);
  StatusRecorder status;
  TWMSCacheManager cache(file.Path());
  const std::vector<StatusRecorder::Message> opening{{-1, cache.GetDBFileSize()}};
  EXPECT_EQ(status.heard, opening);

  status.heard.clear();
  cache.SetMaxSizeMB(1);
  cache.SetDeleteBatch(20);
  const std::int64_t before = cache.RunningSize();
  cache.WriteTile("1000", 0, kDetailLevel, 1000, 0, std::string(kTileBytes, 'n'));
  // Start of the write, the counted size, the measured size, the rounds, the
  // size they left, end of the write.
  const int rounds = status.Count(7);
  ASSERT_GE(rounds, 1);
  ASSERT_GE(status.heard.size(), 3u);
  std::vector<StatusRecorder::Message> expected{{5, 0}, {-1, before + kTileBytes + 100}, {-1, status.heard[2].second}};
  for (int i = 0; i < rounds; ++i) {
    expected.emplace_back(7, 0);
    expected.emplace_back(8, 0);
  }
  expected.emplace_back(-1, cache.RunningSize());
  expected.emplace_back(6, 0);
  EXPECT_EQ(status.heard, expected);
  EXPECT_GT(status.heard[2].second, kMiB);
  EXPECT_LE(cache.RunningSize(), kMiB);
}

}  // namespace
