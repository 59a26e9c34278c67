// A map window over the tiled web-map layer: the levels come from the
// layer's current map, level changes reach the layer, a reload fetches past
// the cache once, and downloads held until the first paint start right after
// it. The tile server is a closed local port.
#include "../map_window_test_support.h"

#include "webmap/cache/tile_cache.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/util/exceptions.h"
#include "webmap/layer/map_layer.h"
#include "webmap/tiles/loading_threads_manager.h"
#include "webmap/tiles/wms_layer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTemporaryDir>

namespace {

class MapWindowTilesTest : public ::testing::Test {
 protected:
  MapWindowTilesTest() : catalog_(ClosedServer()), manager_(&host_) {
    host_.resize(400, 300);
    host_.show();
    pv::MapsManager = &manager_;
  }
  ~MapWindowTilesTest() override {
    delete map_;
    pv::MapsManager = nullptr;
    pv::WMSCacheManager.reset();
  }
  static pv::TTileServerSettings ClosedServer() {
    pv::TTileServerSettings settings;
    settings.address = "http://127.0.0.1:9";
    return settings;
  }
  pv::TMap* NewMap() {
    map_ = new pv::TMap(&host_);
    map_->InitMapView();
    map_->show();
    return map_;
  }

  QTemporaryDir dir_;
  pv::TMetaDataWebTool catalog_;
  QWidget host_;
  pv::TMapsManager manager_;
  pv::TMap* map_ = nullptr;
};

TEST_F(MapWindowTilesTest, LevelsAndExtentComeFromTheTiledLayersMap) {
  pv::TMap* map = NewMap();
  map->SetupWebMap(dir_.filePath("cache.db3"), -1, 1, 2);
  ASSERT_TRUE(map->Ready());
  ASSERT_NE(map->WebMap(), nullptr);
  const pv::TMapParams& entry = catalog_.GetMap(0);
  EXPECT_EQ(map->WebMap()->CurrentMap(), &entry);
  EXPECT_EQ(map->MinLevel(), entry.LevelMin - 1);
  EXPECT_EQ(map->MaxLevel(), entry.LevelsCount - 1);
  EXPECT_DOUBLE_EQ(map->Resolution(0), 1 / entry.StartResolution);
  EXPECT_DOUBLE_EQ(map->Resolution(2), 4 / entry.StartResolution);
  TMapViewParam param{};
  GetMapViewParam(map->View(), &param);
  EXPECT_DOUBLE_EQ(param.FixedXMax, map->WebMap()->Grid().xmax);
  EXPECT_EQ(map->WebMap()->LayerIndex(), map->TileLayer()->Index());

  map->SetView(map->MinLevel() + 1, false, param.CenterX, param.CenterY);
  EXPECT_EQ(map->WebMap()->CurrentLevel(), map->MinLevel() + 1);
  map->ZoomInStep();
  EXPECT_EQ(map->WebMap()->CurrentLevel(), map->MinLevel() + 2);
}

TEST_F(MapWindowTilesTest, ReloadSkipsTheCacheUntilTheNextRefresh) {
  pv::TMap* map = NewMap();
  map->SetupWebMap(dir_.filePath("cache.db3"), -1, 1, 2);
  ASSERT_TRUE(map->WebMap()->ReadFromCache());
  map->Reload();
  EXPECT_FALSE(map->WebMap()->ReadFromCache());
  map->RefreshTiles();
  EXPECT_TRUE(map->WebMap()->ReadFromCache());
}

TEST_F(MapWindowTilesTest, SwitchingMapsFollowsTheNewLevelsAndARefusedMapLeavesTheWindowNotReady) {
  pv::TMap* map = NewMap();
  map->SetupWebMap(dir_.filePath("cache.db3"), -1, 1, 2);
  auto small = std::make_unique<pv::TMapParams>();
  small->Id = 2000;
  small->CacheId = "2000";
  small->LevelsCount = 6;
  small->Xmax = 1;
  small->Ymax = 1;
  small->StartResolution = 1.0 / 256;
  small->SetProjKind(catalog_.GetMap(0).ProjKind());
  catalog_.AddMap(std::move(small));

  TMapViewParam param{};
  GetMapViewParam(map->View(), &param);
  map->SetView(10, false, param.CenterX, param.CenterY);
  map->SwitchMap(2000);
  EXPECT_TRUE(map->Ready());
  EXPECT_EQ(map->WebMap()->MapId(), 2000);
  EXPECT_EQ(map->MaxLevel(), 5);
  EXPECT_EQ(map->Level(), 5);  // the same kind keeps the level, clamped to the new range
  GetMapViewParam(map->View(), &param);
  EXPECT_DOUBLE_EQ(param.ScaleMax, map->Resolution(5));

  // A map the tile cache refuses: the window takes the new map's levels, but
  // stays not ready and the error reaches the caller.
  auto broken = std::make_unique<pv::TMapParams>();
  broken->Id = 2001;
  broken->LevelsCount = 4;
  broken->Xmax = 1;
  broken->Ymax = 1;
  broken->StartResolution = 1.0 / 256;
  broken->SetProjKind(catalog_.GetMap(0).ProjKind());
  catalog_.AddMap(std::move(broken));
  EXPECT_ANY_THROW(map->SwitchMap(2001));
  EXPECT_FALSE(map->Ready());
  EXPECT_EQ(map->MaxLevel(), 3);
  EXPECT_EQ(map->Level(), 3);

  // An unknown map changes nothing but readiness.
  map->SwitchMap(2000);
  ASSERT_TRUE(map->Ready());
  EXPECT_ANY_THROW(map->SwitchMap(99999));
  EXPECT_FALSE(map->Ready());
  EXPECT_EQ(map->WebMap()->MapId(), 2000);
  EXPECT_EQ(map->MaxLevel(), 5);
}

TEST_F(MapWindowTilesTest, HeldDownloadsStartOnceAfterTheFirstPaintForTheRectangleShownThen) {
  pv::TMap* map = NewMap();
  map->SetupWebMap(dir_.filePath("cache.db3"), -1, 1, 2);
  map->HoldDownloadsUntilPainted();
  pv::TLoadingThreadsManager& pool = map->WebMap()->Pool();
  const std::uint64_t before = pool.Generation();
  TMapViewParam param{};
  GetMapViewParam(map->View(), &param);
  map->SetView(map->MinLevel() + 2, false, param.CenterX, param.CenterY);
  map->RefreshTiles();
  EXPECT_EQ(map->WebMap()->CurrentLevel(), map->MinLevel() + 2);  // the level is announced at once
  EXPECT_EQ(pool.Generation(), before) << "a held window woke its threads";

  QPaintEvent paint(map->PaintBox()->rect());
  QCoreApplication::sendEvent(map->PaintBox(), &paint);
  EXPECT_EQ(pool.Generation(), before) << "the threads were woken inside the first paint";
  QCoreApplication::processEvents();
  const std::uint64_t held = pool.Generation() - before;
  EXPECT_GT(held, 0u) << "the held refreshes never ran";

  // Released: later paints change nothing, and a refresh runs at once, as
  // the held ones did together.
  QCoreApplication::sendEvent(map->PaintBox(), &paint);
  QCoreApplication::processEvents();
  const std::uint64_t released = pool.Generation();
  EXPECT_EQ(released, before + held);
  map->RefreshTiles();
  EXPECT_EQ(pool.Generation() - released, held) << "the two held refreshes did not run as one";
}

TEST_F(MapWindowTilesTest, AWindowFreedBeforeItsFirstPaintStartsNoDownloads) {
  pv::TMap* map = NewMap();
  map->SetupWebMap(dir_.filePath("cache.db3"), -1, 1, 2);
  map->HoldDownloadsUntilPainted();
  map->RefreshTiles();
  QPaintEvent paint(map->PaintBox()->rect());
  QCoreApplication::sendEvent(map->PaintBox(), &paint);
  delete map;  // its queued start goes with it
  map_ = nullptr;
  QCoreApplication::processEvents();
}

TEST_F(MapWindowTilesTest, NonPositiveMultiplierIsRefusedBeforeAnythingIsMade) {
  pv::TMap* map = NewMap();
  EXPECT_THROW(map->SetupWebMap(dir_.filePath("cache.db3"), -1, 1, 0), pv::EProgramError);
  EXPECT_EQ(map->WebMap(), nullptr);
  EXPECT_FALSE(map->Ready());
}

}  // namespace
