// Opening the tile cache: a new file at the current layout, older files
// brought up step by step, and files that cannot be opened.
#include "webmap/cache/tile_cache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "tile_cache_support.h"

namespace {

using pv::TWMSCacheManager;
using pv_test::CacheFile;
using pv_test::RawDb;

// A file as version 0 left it: SystemValues only.
void MakeVersion0(RawDb& db) {
  // A single version row of 0 and nothing else, so opening has to run every step.
  db.Exec("CREATE TABLE SystemValues (DBVersion INTEGER); INSERT INTO SystemValues VALUES (0)");
}

// A file at version 3: the single-map Tiles table and the per-map tables of that time.
void MakeVersion3(RawDb& db) {
  // Holds the old single Tiles table with one tile at level 7, x 1, y 2, two per-map tables, and a
  // MapVersion of 4 that later becomes map 1000's version.
  db.Exec(
      "CREATE TABLE Tiles (l INTEGER, x INTEGER, y INTEGER, data BLOB, modtime DATETIME default current_timestamp,"
      " version INTEGER default 0, old INTEGER default 0, PRIMARY KEY (l,x,y));"
      "CREATE INDEX idx_tiles_dt ON Tiles (modtime);"
      "INSERT INTO Tiles (l, x, y, data) VALUES (7, 1, 2, x'0102');"
      "CREATE TABLE Tiles1010 (l INTEGER, x INTEGER, y INTEGER, data BLOB);"
      "CREATE TABLE Tiles1041 (l INTEGER, x INTEGER, y INTEGER, data BLOB);"
      "CREATE TABLE SystemValues (DBVersion INTEGER, MapVersion INTEGER default 0);"
      "INSERT INTO SystemValues VALUES (3, 4);"
      "CREATE TABLE MapParams (Name TEXT, Value TEXT, PRIMARY KEY (Name))");
}

// A file at version 5 with two maps, one of them of the retired source.
void MakeVersion5(RawDb& db) {
  // Three aliases, each with a table. Only the first GUID carries the retired prefix. The second
  // would match that prefix only if '_' were read as a wildcard.
  db.Exec(
      "CREATE TABLE MapsAlias (MGID TEXT, CacheID INTEGER, PRIMARY KEY (MGID));"
      "CREATE TABLE MapsParams (CacheID INTEGER, Name TEXT, Value TEXT, PRIMARY KEY (CacheID, Name));"
      "CREATE TABLE MapsVersions (CacheID INTEGER, Version INTEGER, PRIMARY KEY (CacheID));"
      "CREATE TABLE SystemValues (DBVersion INTEGER); INSERT INTO SystemValues VALUES (5);"
      "INSERT INTO MapsAlias VALUES ('{E_0284160-AAAA}', 1000), ('{EX0284161-BBBB}', 1001),"
      " ('{7CB03857-01D3}', 1002);"
      "CREATE TABLE Tiles_1000 (l INTEGER); CREATE TABLE Tiles_1001 (l INTEGER);"
      "CREATE TABLE Tiles_1002 (l INTEGER)");
}

// A missing file is created at version 6 with the three map tables, and its permissions allow only
// the owner to read and write.
TEST(TileCacheSchema, ANewFileIsMadeAtVersionSixForTheUserAlone) {
  CacheFile file;
  {
    TWMSCacheManager cache(file.Path());
    EXPECT_EQ(cache.OpenedSchemaVersion(), 6);
    EXPECT_GT(cache.RunningSize(), 0);
  }
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT DBVersion FROM SystemValues"), 6);
  // Exactly one version row; a file with two is refused, as FilesThatCannotBeOpenedAreRefused
  // shows.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM SystemValues"), 1);
  for (const char* table : {"MapsAlias", "MapsParams", "MapsVersions"}) EXPECT_TRUE(db.Has(table)) << table;
  EXPECT_EQ(db.Scalar("PRAGMA auto_vacuum"), 1);  // FULL
  struct stat info {};
  ASSERT_EQ(::stat(file.Utf8Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A zero-byte file is treated as new, not as a database of unknown version.
TEST(TileCacheSchema, AnEmptyFileMadeBeforehandBecomesANewCache) {
  CacheFile file;
  { RawDb touch(file); }  // zero bytes, as the start-up leaves it
  TWMSCacheManager cache(file.Path());
  EXPECT_EQ(cache.OpenedSchemaVersion(), 6);
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT DBVersion FROM SystemValues"), 6);
}

// OpenedSchemaVersion reports the version before the upgrade, here 3, while the file itself ends
// at 6.
TEST(TileCacheSchema, VersionThreeKeepsItsTilesAsTheFirstMapsTable) {
  CacheFile file;
  {
    RawDb db(file);
    MakeVersion3(db);
  }
  TWMSCacheManager cache(file.Path());
  EXPECT_EQ(cache.OpenedSchemaVersion(), 3);
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT DBVersion FROM SystemValues"), 6);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM SystemValues"), 1);
  // The renamed per-map tables went with the step to 5; the old tiles stay.
  EXPECT_EQ(db.Texts("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Tiles%'"),
            std::vector<std::string>{"Tiles_1000"});
  EXPECT_FALSE(db.Has("MapParams"));
  EXPECT_EQ(cache.GetMapVersion("1000"), 4);
  // The first map that gets an alias takes the old tiles over.
  EXPECT_EQ(cache.GetCacheID("{7CB03857-01D3}"), "1000");
  std::string bytes;
  // The tile inserted at level 7, x 1, y 2 reads back unchanged from the renamed table.
  EXPECT_TRUE(cache.ReadTile("1000", 7, 1, 2, bytes, false));
  EXPECT_EQ(bytes, std::string("\x01\x02"));
}

// Starting from 0, the steps create map 1000's table with the old column. No map version was
// stored, so it reads 0.
TEST(TileCacheSchema, VersionZeroGoesThroughEveryStep) {
  CacheFile file;
  {
    RawDb db(file);
    MakeVersion0(db);
  }
  TWMSCacheManager cache(file.Path());
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT DBVersion FROM SystemValues"), 6);
  EXPECT_TRUE(db.Has("Tiles_1000"));
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM pragma_table_info('Tiles_1000') WHERE name = 'old'"), 1);
  EXPECT_EQ(cache.GetMapVersion("1000"), 0);
}

// Only map 1000's table goes; the two other aliases and their tables stay.
TEST(TileCacheSchema, VersionFiveLosesOnlyTheRetiredSourcesMaps) {
  CacheFile file;
  {
    RawDb db(file);
    MakeVersion5(db);
  }
  TWMSCacheManager cache(file.Path());
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT DBVersion FROM SystemValues"), 6);
  EXPECT_FALSE(db.Has("Tiles_1000"));
  // '_' in the retired prefix is a character, not a wildcard.
  EXPECT_TRUE(db.Has("Tiles_1001"));
  EXPECT_TRUE(db.Has("Tiles_1002"));
  EXPECT_EQ(db.Texts("SELECT MGID FROM MapsAlias ORDER BY CacheID"),
            (std::vector<std::string>{"{EX0284161-BBBB}", "{7CB03857-01D3}"}));
}

// The step from 3 fails partway. Nothing of it remains: the version is still 3, Tiles and
// Tiles1010 keep their names, and Tiles_tm never appears.
TEST(TileCacheSchema, AFailedStepLeavesTheFileAtTheLastVersionReached) {
  CacheFile file;
  {
    RawDb db(file);
    MakeVersion3(db);
    db.Exec("CREATE TABLE Tiles_vs (l INTEGER)");  // the rename of Tiles1041 fails
  }
  // The exception leaves the constructor, so no cache object exists afterwards.
  EXPECT_THROW(TWMSCacheManager cache(file.Path()), pv::ESQLiteError);
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT DBVersion FROM SystemValues"), 3);
  EXPECT_TRUE(db.Has("Tiles"));
  EXPECT_TRUE(db.Has("Tiles1010"));
  EXPECT_FALSE(db.Has("Tiles_tm"));
}

// At version 4, the step fails without a Tiles table. Version, MapVersion, the old tables and
// their tile all stay, and none of the new tables appear.
TEST(TileCacheSchema, VersionFourWithoutItsTilesTableFailsAndKeepsItsTables) {
  CacheFile file;
  {
    RawDb db(file);
    db.Exec(
        "CREATE TABLE Tiles_ym (l INTEGER, x INTEGER, y INTEGER, data BLOB);"
        "INSERT INTO Tiles_ym VALUES (5, 1, 1, x'0A0B');"
        "CREATE TABLE Tiles_vs (l INTEGER, x INTEGER, y INTEGER, data BLOB);"
        "CREATE TABLE SystemValues (DBVersion INTEGER, MapVersion INTEGER default 0);"
        "INSERT INTO SystemValues VALUES (4, 2);"
        "CREATE TABLE MapParams (Name TEXT, Value TEXT, PRIMARY KEY (Name))");
  }
  EXPECT_THROW(TWMSCacheManager cache(file.Path()), pv::ESQLiteError);
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT DBVersion FROM SystemValues"), 4);
  EXPECT_EQ(db.Scalar("SELECT MapVersion FROM SystemValues"), 2);
  for (const char* table : {"Tiles_ym", "Tiles_vs", "MapParams"}) EXPECT_TRUE(db.Has(table)) << table;
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Tiles_ym"), 1);
  for (const char* table : {"MapsAlias", "MapsVersions", "Tiles_1000"}) EXPECT_FALSE(db.Has(table)) << table;
}

// Versions 7 and -1 are refused with the upgrade message. Two version rows or none are refused
// with EProgramError, but their message is not checked.
TEST(TileCacheSchema, FilesThatCannotBeOpenedAreRefused) {
  struct Case {
    const char* name;
    const char* sql;
    const char* message;
  };
  const Case cases[] = {
      {"newer version", "CREATE TABLE SystemValues (DBVersion INTEGER); INSERT INTO SystemValues VALUES (7)",
       "Невозможно обновить версию кэша карты."},
      {"negative version", "CREATE TABLE SystemValues (DBVersion INTEGER); INSERT INTO SystemValues VALUES (-1)",
       "Невозможно обновить версию кэша карты."},
      {"two version rows",
       "CREATE TABLE SystemValues (DBVersion INTEGER); INSERT INTO SystemValues VALUES (6), (6)", nullptr},
      {"no version row", "CREATE TABLE SystemValues (DBVersion INTEGER)", nullptr},
  };
  // Each case gets its own new file, so one case's table cannot reach the next.
  for (const Case& c : cases) {
    CacheFile file;
    {
      RawDb db(file);
      db.Exec(c.sql);
    }
    try {
      TWMSCacheManager cache(file.Path());
      ADD_FAILURE() << c.name << ": opened";
    } catch (const pv::EProgramError& error) {
      if (c.message) {
        EXPECT_STREQ(error.what(), c.message) << c.name;
      }
    }
  }
}

// Text where the database header belongs is refused with ESQLiteError, unlike the zero-byte file
// that became a new cache.
TEST(TileCacheSchema, AFileThatIsNoDatabaseIsRefused) {
  CacheFile file;
  FILE* out = std::fopen(file.Utf8Path().c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("this is not an SQLite file, only some text that is long enough to have a header", out);
  std::fclose(out);
  EXPECT_THROW(TWMSCacheManager cache(file.Path()), pv::ESQLiteError);
}

}  // namespace
