// A first start's cache files made beside the start-up: the cache file at the
// current layout and cache.ini with the limit, or what opening them threw.
#include "webmap/cache/cache_files_preparation.h"
#include "webmap/cache/tile_cache.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

#include "tile_cache_support.h"

namespace {

using pv_test::CacheFile;
using pv_test::RawDb;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString CacheIni(const CacheFile& file) { return QFileInfo(file.Path()).absolutePath() + "/cache.ini"; }

TEST(TileCachePreparation, AFirstStartGetsANewCacheWithTheStartMapsTablesAndCacheIniWithTheLimit) {
  CacheFile file;
  {
    pv::TWMSCacheManager cache(file.Path(), pv::PrepareCacheFiles(file.Path(), 300, "{start}").get());
    EXPECT_EQ(cache.OpenedSchemaVersion(), 6);
    EXPECT_GT(cache.RunningSize(), 0);
    // The start map's alias is found, not made again; the next map gets the next id.
    EXPECT_EQ(cache.GetCacheID("{start}"), "1000");
    EXPECT_EQ(cache.GetCacheID("{next}"), "1001");
  }
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT DBVersion FROM SystemValues"), 6);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM MapsAlias"), 2);
  EXPECT_TRUE(db.Has("Tiles_1000"));
  // The same layout as a cache that made the start map's table on selecting it.
  EXPECT_EQ(db.Texts("SELECT sql FROM sqlite_master WHERE name = 'Tiles_1000'"),
            std::vector<std::string>{"CREATE TABLE Tiles_1000 (l INTEGER, x INTEGER, y INTEGER, data BLOB, "
                                     "modtime DATETIME default current_timestamp, version INTEGER default 0, "
                                     "old INTEGER default 0, PRIMARY KEY (l,x,y))"});
  struct stat info {};
  ASSERT_EQ(::stat(file.Utf8Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadAll(CacheIni(file)), QByteArray("[Cache]\nMaxCacheSize=300\n"));
}

TEST(TileCachePreparation, AnExistingCacheAndCacheIniAreOpenedAsTheyAre) {
  CacheFile file;
  { pv::TWMSCacheManager first(file.Path()); }
  QFile ini(CacheIni(file));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Cache]\r\nMaxCacheSize=700\r\n");
  ini.close();
  {
    RawDb db(file);
    db.Exec("INSERT INTO MapsAlias VALUES ('{kept}', 1000)");
  }
  {
    pv::TWMSCacheManager cache(file.Path(), pv::PrepareCacheFiles(file.Path(), std::nullopt, "{start}").get());
    EXPECT_EQ(cache.GetCacheID("{kept}"), "1000");
  }
  EXPECT_EQ(ReadAll(CacheIni(file)), QByteArray("[Cache]\r\nMaxCacheSize=700\r\n"));
  // An existing file gets the start map's tables only when the map is selected.
  RawDb db(file);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM MapsAlias"), 1);
  EXPECT_FALSE(db.Has("Tiles_1001"));
}

TEST(TileCachePreparation, AFileThatCannotBeOpenedThrowsWhereTheCacheIsTaken) {
  CacheFile file;
  {
    RawDb db(file);
    db.Exec("CREATE TABLE SystemValues (DBVersion INTEGER); INSERT INTO SystemValues VALUES (7)");
  }
  auto preparing = pv::PrepareCacheFiles(file.Path(), std::nullopt);
  try {
    preparing.get();
    ADD_FAILURE() << "opened";
  } catch (const pv::EProgramError& error) {
    EXPECT_STREQ(error.what(), "Невозможно обновить версию кэша карты.");
  }
}

}  // namespace
