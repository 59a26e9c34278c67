// Maps in the tile cache: aliases by GUID, their tile tables, selection
// through the catalogue and map versions.
#include "webmap/cache/tile_cache.h"

#include <gtest/gtest.h>

#include "tile_cache_support.h"
#include "webmap/catalog/metadata_web_tool.h"

namespace {

using pv::TWMSCacheManager;
using pv_test::CacheFile;
using pv_test::RawDb;

// Aliases are handed out from 1000 in order of first request. A GUID asked for again gets its
// stored alias back.
TEST(TileCacheMaps, AliasesCountUpFromOneThousandAndAreKept) {
  CacheFile file;
  TWMSCacheManager cache(file.Path());
  EXPECT_EQ(cache.GetCacheID("{AAAA}"), "1000");
  EXPECT_EQ(cache.GetCacheID("{BBBB}"), "1001");
  EXPECT_EQ(cache.GetCacheID("{AAAA}"), "1000");
  // Looked up exactly as stored.
  EXPECT_EQ(cache.GetCacheID("{aaaa}"), "1002");
  // An empty GUID throws with the message checked below instead of getting an alias.
  try {
    cache.GetCacheID("");
    ADD_FAILURE() << "an empty GUID got an alias";
  } catch (const pv::EProgramError& error) {
    EXPECT_STREQ(error.what(), "Пустой идентификатор карты.");
  }
}

// Each text that looks like a column name or breaks out of quotes becomes a new map. None of them
// comes back as 1000.
TEST(TileCacheMaps, AGuidIsOnlyEverAValue) {
  CacheFile file;
  TWMSCacheManager cache(file.Path());
  ASSERT_EQ(cache.GetCacheID("{AAAA}"), "1000");
  // Read as SQL, these would name the table's own columns or end the text.
  for (const char* guid : {"MGID", "CacheID", "x\" OR \"1\"=\"1", "'; DROP TABLE MapsAlias; --"})
    EXPECT_NE(cache.GetCacheID(guid), "1000") << guid;
  RawDb db(file);
  // One row for {AAAA} plus one for each of the four texts.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM MapsAlias"), 5);
  // The text CacheID was the second of the four new GUIDs, so it got 1002 and sits in MGID like
  // any other GUID.
  EXPECT_EQ(db.Scalar("SELECT CacheID FROM MapsAlias WHERE MGID = 'CacheID'"), 1002);
}

// The Windows-1251 GUID is converted before it is stored, so MGID reads back as UTF-8 while the
// alias is still 1000.
TEST(TileCacheMaps, ACyrillicGuidIsStoredAsUtf8) {
  CacheFile file;
  TWMSCacheManager cache(file.Path());
  const std::string cp1251Guid = "{\xCA\xE0\xF0\xF2\xE0}";  // "Карта"
  EXPECT_EQ(cache.GetCacheID(cp1251Guid), "1000");
  RawDb db(file);
  EXPECT_EQ(db.Texts("SELECT MGID FROM MapsAlias"), std::vector<std::string>{"{Карта}"});
}

// Anything that is not a plain decimal number in range is refused by creating, reading and writing
// alike: an empty id, letters, SQL, a sign, or too many digits.
TEST(TileCacheMaps, OnlyDecimalCacheIdsNameATable) {
  CacheFile file;
  TWMSCacheManager cache(file.Path());
  std::string bytes;
  for (const char* id : {"", "10a", "1000; DROP TABLE MapsAlias", "-1", "99999999999999999999999"}) {
    EXPECT_THROW(cache.CreateTilesTable(id), pv::EProgramError) << id;
    EXPECT_THROW(cache.ReadTile(id, 1, 1, 1, bytes, true), pv::EProgramError) << id;
    EXPECT_THROW(cache.WriteTile(id, 0, 1, 1, 1, "x"), pv::EProgramError) << id;
  }
  RawDb db(file);
  EXPECT_TRUE(db.Has("MapsAlias"));
  // An alias row that holds no number is refused, not used as a name.
  db.Exec("INSERT INTO MapsAlias VALUES ('{BAD}', 'x')");
  EXPECT_THROW(cache.GetCacheID("{BAD}"), pv::EProgramError);
}

// Selecting a catalogue map gives its entry a cache ID, sets Prepared and creates its tile table.
// SelectMapEx with true leaves HeaderUpdate set, while SelectMap leaves it clear.
TEST(TileCacheMaps, SelectingAMapGivesItsEntryACacheIdAndATable) {
  CacheFile file;
  pv::TMetaDataWebTool catalogue;
  TWMSCacheManager cache(file.Path());
  // second is a reference into the catalogue, so what SelectMapEx writes into the entry shows
  // through it.
  pv::TMapParams& second = catalogue.GetMapById(102);
  cache.SelectMapEx(102, true);
  EXPECT_TRUE(cache.HeaderUpdate());
  EXPECT_EQ(second.CacheId, "1000");
  EXPECT_TRUE(second.Prepared);
  cache.SelectMap(101);
  EXPECT_FALSE(cache.HeaderUpdate());
  EXPECT_EQ(catalogue.GetMapById(101).CacheId, "1001");
  RawDb db(file);
  EXPECT_TRUE(db.Has("Tiles_1000"));
  EXPECT_TRUE(db.Has("Tiles_1001"));
  EXPECT_EQ(db.Texts("SELECT MGID FROM MapsAlias WHERE CacheID = 1000"), std::vector<std::string>{second.GUID});
  // A catalogue id that does not exist throws std::out_of_range.
  EXPECT_THROW(cache.SelectMap(999), std::out_of_range);
}

// A map with no stored version, even an empty id, reads as 0. Setting a version again replaces the
// earlier value.
TEST(TileCacheMaps, MapVersionsAreZeroUntilSet) {
  CacheFile file;
  TWMSCacheManager cache(file.Path());
  EXPECT_EQ(cache.GetMapVersion(""), 0);
  EXPECT_EQ(cache.GetMapVersion("1000"), 0);
  cache.SetMapVersion("1000", 3);
  cache.SetMapVersion("1000", 5);
  EXPECT_EQ(cache.GetMapVersion("1000"), 5);
  EXPECT_EQ(cache.GetMapVersion("1001"), 0);
}

// The defaults are 10 GiB and batches of 100. The size must be positive and the batch positive and
// below 1000. A refused batch leaves 950 in place.
TEST(TileCacheMaps, SizeSettingsAreChecked) {
  CacheFile file;
  TWMSCacheManager cache(file.Path());
  EXPECT_EQ(cache.MaxSize(), std::int64_t{10} << 30);
  EXPECT_EQ(cache.DeleteBatch(), 100);
  cache.SetMaxSizeMB(1000);
  EXPECT_EQ(cache.MaxSize(), std::int64_t{1000} * 1048576);
  cache.SetDeleteBatch(950);
  EXPECT_EQ(cache.DeleteBatch(), 950);
  for (int n : {0, -5}) EXPECT_THROW(cache.SetMaxSizeMB(n), pv::EProgramError) << n;
  for (int n : {0, 1000, -1}) EXPECT_THROW(cache.SetDeleteBatch(n), pv::EProgramError) << n;
  EXPECT_EQ(cache.DeleteBatch(), 950);
}

}  // namespace
