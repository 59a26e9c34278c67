// Tiles in the cache: writing, reading, freshness by flag and by age, the
// header-update time, clearing, the status messages around each and several
// threads at once.
#include "webmap/cache/tile_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <thread>
#include <utility>
#include <vector>

#include "tile_cache_support.h"
#include "webmap/catalog/metadata_web_tool.h"

namespace {

using pv::TWMSCacheManager;
using pv_test::CacheFile;
using pv_test::RawDb;

// SetUp adds only kMapFolder to the catalogue; kBuiltInMap is looked up and selected without being
// added.
constexpr int kBuiltInMap = 101;
constexpr int kMapFolder = 1100;

// Each test gets a fresh cache file, a catalogue with the folder map added and an update time-out
// of 180 days, and a cache manager on which both maps are selected before any tile is written.
// builtIn and folderMap hold the cache ids read back from the catalogue after that selection.
class TileCacheTiles : public ::testing::Test {
 protected:
  void SetUp() override {
    auto folder = std::make_unique<pv::TMapParams>();
    folder->Id = kMapFolder;
    folder->GUID = "{FOLDER-MAP}";
    catalogue.AddMap(std::move(folder));
    catalogue.SetUpdateTimeout(180);
    // Both maps are selected here so that WriteTile has a Tiles_<id> table to write to; a write to
    // an id without a table throws (see AWriteToAMapWithoutATableFailsAndStoresNothing).
    cache = std::make_unique<TWMSCacheManager>(file.Path());
    cache->SelectMap(kBuiltInMap);
    cache->SelectMap(kMapFolder);
    builtIn = catalogue.GetMapById(kBuiltInMap).CacheId;
    folderMap = catalogue.GetMapById(kMapFolder).CacheId;
  }

  // Moves the stored time of every tile of the map back by the days.
  void AgeTiles(const std::string& cacheId, int days) {
    // Every row of the map's table is changed, so a test that ages tiles keeps one tile per map or
    // ages them all alike. SQLite's datetime('now', '-181 days') gives the time 181 days before
    // now, which with the 180-day time-out makes a folder tile stale.
    RawDb(file).Exec("UPDATE Tiles_" + cacheId + " SET modtime = datetime('now', '-" + std::to_string(days) +
                     " days')");
  }

  // file is declared before cache, so the cache manager is destroyed before the temporary folder
  // holding its database is removed.
  CacheFile file;
  pv::TMetaDataWebTool catalogue;
  std::unique_ptr<TWMSCacheManager> cache;
  std::string builtIn, folderMap;
};

TEST_F(TileCacheTiles, AWrittenTileIsReadBackByteForByte) {
  // The length 16 is given explicitly because the bytes contain NULs; built from the literal alone
  // the string would end at the first NUL.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  cache->WriteTile(builtIn, 0, 12, 2345, 1234, png);
  // The stream starts non-empty because ReadTile appends the tile to it rather than replacing its
  // contents.
  std::string stream = "kept";
  ASSERT_TRUE(cache->ReadTile(builtIn, 12, 2345, 1234, stream, false));
  EXPECT_EQ(stream, "kept" + png);
  const pv::TTileState state = cache->GetTileState(builtIn, kBuiltInMap, 12, 2345, 1234);
  EXPECT_TRUE(state.stored);
  EXPECT_FALSE(state.stale);
  // Column and row are not interchangeable, and maps do not share tiles.
  std::string none;
  // The last argument true lets ReadTile return a stale tile, so these reads fail only because no
  // such row exists. A failed read leaves the stream untouched.
  EXPECT_FALSE(cache->ReadTile(builtIn, 12, 1234, 2345, none, true));
  EXPECT_FALSE(cache->ReadTile(folderMap, 12, 2345, 1234, none, true));
  EXPECT_FALSE(cache->GetTileState(builtIn, kBuiltInMap, 11, 2345, 1234).stored);
  EXPECT_TRUE(none.empty());
}

TEST_F(TileCacheTiles, RewritingATileRenewsItsTimeAndClearsItsOutdatedMark) {
  cache->WriteTile(folderMap, 0, 5, 1, 1, "first");
  // Age and the outdated mark are both set, so the rewrite below must renew the time and clear the
  // mark.
  AgeTiles(folderMap, 400);
  RawDb(file).Exec("UPDATE Tiles_" + folderMap + " SET old = 1");
  EXPECT_TRUE(cache->GetTileState(folderMap, kMapFolder, 5, 1, 1).stale);
  std::string stream;
  // With false a stale tile is refused; with true the same row is returned.
  EXPECT_FALSE(cache->ReadTile(folderMap, 5, 1, 1, stream, false));
  EXPECT_TRUE(cache->ReadTile(folderMap, 5, 1, 1, stream, true));
  EXPECT_EQ(stream, "first");

  cache->WriteTile(folderMap, 2, 5, 1, 1, "second");
  EXPECT_FALSE(cache->GetTileState(folderMap, kMapFolder, 5, 1, 1).stale);
  stream.clear();
  EXPECT_TRUE(cache->ReadTile(folderMap, 5, 1, 1, stream, false));
  EXPECT_EQ(stream, "second");
  RawDb db(file);
  // One row after two writes: the rewrite replaces the row rather than adding one, and the version
  // column takes WriteTile's second argument.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Tiles_" + folderMap), 1);
  EXPECT_EQ(db.Scalar("SELECT version FROM Tiles_" + folderMap), 2);
}

TEST_F(TileCacheTiles, OnlyMapFoldersExpireByAge) {
  struct Case {
    int mapId;
    int ageDays;
    bool stale;
  };
  // Against the 180-day time-out: 181 days makes a folder tile stale and 179 does not; a built-in
  // map's tile stays fresh even at 5000 days.
  const Case cases[] = {
      {kMapFolder, 181, true},  {kMapFolder, 179, false}, {kBuiltInMap, 181, false},
      {kBuiltInMap, 5000, false},
  };
  for (const Case& c : cases) {
    const std::string& id = c.mapId == kMapFolder ? folderMap : builtIn;
    // All cases reuse the same coordinates; each write replaces the row, and AgeTiles then sets
    // that row's age.
    cache->WriteTile(id, 0, 8, 3, 4, "tile");
    AgeTiles(id, c.ageDays);
    const pv::TTileState state = cache->GetTileState(id, c.mapId, 8, 3, 4);
    EXPECT_TRUE(state.stored);
    EXPECT_EQ(state.stale, c.stale) << c.mapId << " aged " << c.ageDays;
    // Outside header-update mode no stored time is given.
    EXPECT_TRUE(state.modifiedTime.empty());
  }
  // The catalogue's time-out is the map's expiry.
  catalogue.SetUpdateTimeout(365);
  cache->WriteTile(folderMap, 0, 8, 3, 4, "tile");
  AgeTiles(folderMap, 200);
  EXPECT_FALSE(cache->GetTileState(folderMap, kMapFolder, 8, 3, 4).stale);
}

TEST_F(TileCacheTiles, HeaderUpdateModeGivesTheStoredTimeInsteadOfTheAge) {
  cache->WriteTile(folderMap, 0, 8, 3, 4, "tile");
  // The stored time is set by hand so the reported form can be checked exactly: year-month-day in
  // the table comes back as day-month-year.
  RawDb(file).Exec("UPDATE Tiles_" + folderMap + " SET modtime = '2024-03-07 09:05:01'");
  cache->SetHeaderUpdate(true);
  pv::TTileState state = cache->GetTileState(folderMap, kMapFolder, 8, 3, 4);
  // The stored time is far older than the 180-day time-out, yet in header-update mode age alone
  // does not make the tile stale.
  EXPECT_FALSE(state.stale);
  EXPECT_EQ(state.modifiedTime, "07-03-2024 09:05:01");
  // The outdated mark still counts.
  RawDb(file).Exec("UPDATE Tiles_" + folderMap + " SET old = 1");
  EXPECT_TRUE(cache->GetTileState(folderMap, kMapFolder, 8, 3, 4).stale);

  cache->WriteTile(builtIn, 0, 2, 0, 0, "new");
  const std::string time = cache->GetTileState(builtIn, kBuiltInMap, 2, 0, 0).modifiedTime;
  EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d)"))) << time;
}

TEST_F(TileCacheTiles, AnEmptyTileIsNotATile) {
  // An empty tile is written, and the row is then given NULL data. Neither counts as a tile, even
  // with stale tiles allowed.
  cache->WriteTile(builtIn, 0, 3, 1, 1, "");
  std::string stream;
  EXPECT_FALSE(cache->ReadTile(builtIn, 3, 1, 1, stream, true));
  RawDb(file).Exec("UPDATE Tiles_" + builtIn + " SET data = NULL");
  EXPECT_FALSE(cache->ReadTile(builtIn, 3, 1, 1, stream, true));
  EXPECT_TRUE(stream.empty());
}

TEST_F(TileCacheTiles, ClearingEmptiesOneMapOnly) {
  cache->WriteTile(builtIn, 0, 3, 1, 1, "a");
  cache->WriteTile(folderMap, 0, 3, 1, 1, "b");
  cache->ClearTiles(builtIn);
  // Clearing an id without a table does not throw; an exception here would fail the test.
  cache->ClearTiles("4242");  // a map without a table
  EXPECT_FALSE(cache->GetTileState(builtIn, kBuiltInMap, 3, 1, 1).stored);
  EXPECT_TRUE(cache->GetTileState(folderMap, kMapFolder, 3, 1, 1).stored);
}

TEST_F(TileCacheTiles, AWriteToAMapWithoutATableFailsAndStoresNothing) {
  EXPECT_THROW(cache->WriteTile("4242", 0, 3, 1, 1, "x"), pv::ESQLiteError);
  // The failed write creates no table for the unknown id.
  EXPECT_FALSE(RawDb(file).Has("Tiles_4242"));
}

TEST_F(TileCacheTiles, TheStatusWindowHearsOfReadsWritesAndTheSize) {
  pv_test::StatusRecorder status;
  // The recorder's constructor turns notification on, so it is turned off here to check that a
  // write with it off sends nothing.
  pv::NotifyStatus = false;
  cache->WriteTile(builtIn, 0, 3, 1, 1, "quiet");
  EXPECT_TRUE(status.heard.empty());

  pv::NotifyStatus = true;
  const std::int64_t before = cache->RunningSize();
  cache->WriteTile(builtIn, 0, 3, 1, 2, std::string(50, 'x'));
  std::string stream;
  cache->ReadTile(builtIn, 3, 1, 2, stream, false);
  // A read that throws still sends the same pair of messages as a successful read.
  EXPECT_THROW(cache->ReadTile("4242", 3, 1, 2, stream, false), pv::ESQLiteError);
  pv::NotifyStatus = false;

  // The write sends three messages; the second carries the new running size in lParam. Here that
  // is before + 150, which is the 50 bytes of the tile plus 100 per written tile (the same rule as
  // in the thread test's total). Each read sends two messages.
  const std::vector<std::pair<int, std::intptr_t>> expected{
      {5, 0}, {-1, before + 150}, {6, 0}, {3, 0}, {4, 0}, {3, 0}, {4, 0}};
  EXPECT_EQ(status.heard, expected);
}

TEST_F(TileCacheTiles, AFailedWriteKeepsTheEarlierRow) {
  cache->WriteTile(builtIn, 3, 6, 1, 1, "earlier");
  const std::int64_t before = cache->RunningSize();
  // A fault that strikes after the replace has taken the earlier row away.
  RawDb(file).Exec("CREATE TRIGGER refuse AFTER INSERT ON Tiles_" + builtIn +
                   " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_THROW(cache->WriteTile(builtIn, 0, 6, 1, 1, "later"), pv::ESQLiteError);
  // A tile with no earlier row fails the same way and leaves nothing behind.
  EXPECT_THROW(cache->WriteTile(builtIn, 0, 6, 2, 2, "new"), pv::ESQLiteError);
  std::string stream;
  EXPECT_TRUE(cache->ReadTile(builtIn, 6, 1, 1, stream, false));
  EXPECT_EQ(stream, "earlier");
  EXPECT_FALSE(cache->GetTileState(builtIn, kBuiltInMap, 6, 2, 2).stored);
  EXPECT_EQ(cache->RunningSize(), before);
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Tiles_" + builtIn), 1);
  EXPECT_EQ(db.Scalar("SELECT version FROM Tiles_" + builtIn), 3);

  // Once the fault is gone the same map takes writes again.
  db.Exec("DROP TRIGGER refuse");
  cache->WriteTile(builtIn, 0, 6, 1, 1, "later");
  stream.clear();
  EXPECT_TRUE(cache->ReadTile(builtIn, 6, 1, 1, stream, false));
  EXPECT_EQ(stream, "later");
}

TEST_F(TileCacheTiles, DownloadThreadsShareTheCacheWhileMapsAreSwitched) {
  // 4 threads each write 2000 distinct tiles at level 10 (column t, row i), so each map ends with
  // 4000 / 2 = 2000 rows. The bytes name their tile: for example, t = 3 and i = 1999 give
  // "3:1999", 6 bytes.
  constexpr int kThreads = 4, kTilesEach = 2000;
  const auto bytesOf = [](int t, int i) { return std::to_string(t) + ":" + std::to_string(i); };
  // Odd tiles go to the map folder, even ones to the built-in map.
  const auto mapOf = [&](int i) -> const std::string& { return i % 2 ? folderMap : builtIn; };
  const std::int64_t before = cache->RunningSize();
  std::vector<std::thread> threads;
  // failures counts wrong or missing reads and any exception; running lets the main loop stop once
  // every thread has finished.
  std::atomic<int> failures{0}, running{kThreads};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      try {
        for (int i = 0; i < kTilesEach; ++i) {
          const std::string bytes = bytesOf(t, i);
          cache->WriteTile(mapOf(i), 0, 10, t, i, bytes);
          std::string back;
          if (!cache->ReadTile(mapOf(i), 10, t, i, back, false) || back != bytes) ++failures;
          if (!cache->GetTileState(mapOf(i), i % 2 ? kMapFolder : kBuiltInMap, 10, t, i).stored) ++failures;
        }
      } catch (...) {
        ++failures;
      }
      --running;
    });
  // The window thread meanwhile switches between the maps, and now and then
  // to one it has not shown before, whose table is made at that moment.
  int switches = 0, newMaps = 0;
  while (running > 0) {
    // The maps alternate on each switch, and every third switch passes true as SelectMapEx's
    // second argument.
    cache->SelectMapEx(switches % 2 ? kMapFolder : kBuiltInMap, switches % 3 == 0);
    cache->GetTileState(builtIn, kBuiltInMap, 10, 0, 0);
    // On switches 0, 50, 100 and so on, a new map is added and selected. The first time, its id is
    // 1101 with GUID {NEW-MAP-0}; newMaps is then 1, so SelectMap(kMapFolder + newMaps) selects
    // that same 1101.
    if (switches++ % 50 == 0) {
      auto map = std::make_unique<pv::TMapParams>();
      map->Id = kMapFolder + 1 + newMaps;
      map->GUID = "{NEW-MAP-" + std::to_string(newMaps++) + "}";
      catalogue.AddMap(std::move(map));
      cache->SelectMap(kMapFolder + newMaps);
    }
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_GT(switches, 1);
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Tiles_" + builtIn), kThreads * kTilesEach / 2);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Tiles_" + folderMap), kThreads * kTilesEach / 2);
  // MapsAlias is expected to hold one row for each selected map: the two from SetUp plus each new
  // one.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM MapsAlias"), 2 + newMaps);
  std::int64_t added = 0;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kTilesEach; ++i) added += static_cast<std::int64_t>(bytesOf(t, i).size()) + 100;
  EXPECT_EQ(cache->RunningSize(), before + added);
}

}  // namespace
