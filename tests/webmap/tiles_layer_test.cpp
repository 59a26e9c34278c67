// The tiled web-map layer with its download threads against a tile server on
// 127.0.0.1 and a kernel view without a device: tiles planned, fetched,
// shown, cached, confirmed with If-Modified-Since, refused, and the threads
// stopped while a request hangs.
#include "tiled_layer_support.h"
#include "webmap/tiles/loading_threads_manager.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp1251.h"

namespace {

using pv_test::PngBytes;
using pv_test::PumpUntil;

enum class Answer { Image, NotModifiedWhenAsked, Html, NotFound, Stall };

class TileServer {
 public:
  TileServer() : png_(PngBytes()) {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      Answer answer;
      {
        std::unique_lock lock(mutex_);
        seen_.push_back(request);
        answer = answer_;
        if (answer == Answer::Stall) {
          ++stalled_;
          changed_.notify_all();
          changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
        }
      }
      switch (answer) {
        case Answer::NotModifiedWhenAsked:
          if (request.has_header("If-Modified-Since")) {
            response.status = 304;
            return;
          }
          [[fallthrough]];
        case Answer::Image:
        case Answer::Stall:
          response.set_content(png_, "image/png");
          break;
        case Answer::Html:
          response.set_content("<html></html>", "text/html");
          break;
        case Answer::NotFound:
          response.status = 404;
          response.set_content("none", "text/plain");
          break;
      }
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~TileServer() {
    {
      const std::lock_guard guard(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Set(Answer answer) {
    const std::lock_guard guard(mutex_);
    answer_ = answer;
    seen_.clear();
  }
  std::vector<httplib::Request> Seen() {
    const std::lock_guard guard(mutex_);
    return seen_;
  }
  bool Stalled() {
    const std::lock_guard guard(mutex_);
    return stalled_ > 0;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::string png_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Answer answer_ = Answer::Image;
  std::vector<httplib::Request> seen_;
  int stalled_ = 0;
  bool released_ = false;
};

class TiledLayer : public pv_test::TiledLayerFixture {
 protected:
  void SetUp() override { StartLayer(server.Address()); }

  TileServer server;
};

TEST_F(TiledLayer, FetchesShowsAndCachesTheTilesOfTheView) {
  ASSERT_EQ(layer->MapId(), 101);
  ASSERT_TRUE(Refresh(1));
  EXPECT_EQ(ShownKeys(), (std::set<std::string>{"1-0-0.png", "1-0-1.png", "1-1-0.png", "1-1-1.png"}));
  EXPECT_EQ(GetAmountAllObjects(view, layer->LayerIndex()), 4);
  std::set<std::string> paths;
  for (const auto& request : server.Seen()) {
    paths.insert(request.path);
    EXPECT_EQ(request.get_param_value("token"), "abc-0123456789abcdef0123");
    EXPECT_EQ(request.get_header_value("User-Agent").rfind("Mozilla/4.0", 0), 0u);
  }
  // Built-in maps count rows from the bottom on the server too.
  EXPECT_EQ(paths, (std::set<std::string>{"/tms/base_map/webmercator/1/0/0.png", "/tms/base_map/webmercator/1/0/1.png",
                                          "/tms/base_map/webmercator/1/1/0.png", "/tms/base_map/webmercator/1/1/1.png"}));
  const std::string cacheId = layer->CurrentMap()->CacheId;
  EXPECT_TRUE(pv::WMSCacheManager->GetTileState(cacheId, 101, 1, 1, 0).stored);
  EXPECT_TRUE(errors.empty());

  // A second refresh finds every tile shown and fresh: nothing is fetched.
  server.Set(Answer::Image);
  const int startedBefore = started;
  layer->UpdateView(0, 0, 1, 1);
  EXPECT_EQ(started, startedBefore);
  EXPECT_TRUE(server.Seen().empty());
}

TEST_F(TiledLayer, CachedTilesShowAtOnceMarkedStaleAndAConditional304ConfirmsThem) {
  ASSERT_TRUE(Refresh(1));
  layer->ClearTiles();
  EXPECT_EQ(GetAmountAllObjects(view, layer->LayerIndex()), 0);
  server.Set(Answer::NotModifiedWhenAsked);
  ASSERT_TRUE(Refresh(1));
  // Every tile came from the cache and was asked for again with its time.
  const auto seen = server.Seen();
  EXPECT_EQ(seen.size(), 4u);
  for (const auto& request : seen) EXPECT_TRUE(request.has_header("If-Modified-Since")) << request.path;
  ASSERT_TRUE(PumpUntil([&] {
    const auto shown = layer->ShownTiles();
    return shown.size() == 4 && std::all_of(shown.begin(), shown.end(), [&](const auto& e) { return StaleMark(e.second) == 0; });
  }));
  EXPECT_EQ(GetAmountAllObjects(view, layer->LayerIndex()), 4);
  EXPECT_TRUE(errors.empty());
}

TEST_F(TiledLayer, TilesOfTheOldLevelGoOnceTheNewLevelIsLoaded) {
  ASSERT_TRUE(Refresh(0));
  EXPECT_EQ(ShownKeys(), (std::set<std::string>{"0-0-0.png"}));
  ASSERT_TRUE(Refresh(1));
  EXPECT_EQ(ShownKeys().size(), 4u);
  EXPECT_EQ(ShownKeys().count("0-0-0.png"), 0u);
  EXPECT_EQ(GetAmountAllObjects(view, layer->LayerIndex()), 4);
}

TEST_F(TiledLayer, RefusedTilesTurnTheirPlaceholdersRed) {
  layer->SetShowTileLoading(true);
  struct Case {
    Answer answer;
    std::string error;
  };
  const Case cases[] = {{Answer::Html, "Неверный формат данных. (0-0-0.png)"},
                        {Answer::NotFound, "Ошибка при загрузке с сервера. (0-0-0.png)"}};
  for (const Case& c : cases) {
    errors.clear();
    server.Set(c.answer);
    ASSERT_TRUE(Refresh(0));
    // A server error is reported after the thread's run-dry report.
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
    EXPECT_TRUE(layer->ShownTiles().empty());
    const auto placeholders = layer->Placeholders();
    ASSERT_EQ(placeholders.size(), 1u);
    char title[64] = {};
    GetValueFieldObjectRestrict(view, layer->LayerIndex(), placeholders[0].second, 1, sizeof title, title);
    EXPECT_EQ(platform::Cp1251ToUtf8(title), "Тайл не загружен");
    pv_colorref color = 0;
    int32_t pattern = 0, width = 0;
    ASSERT_TRUE(GetPenObj(view, layer->LayerIndex(), placeholders[0].second, &color, &pattern, &width));
    EXPECT_EQ(color, pv::kRed);
  }
  // A good answer replaces the placeholder by the tile.
  server.Set(Answer::Image);
  ASSERT_TRUE(Refresh(0));
  EXPECT_EQ(layer->ShownTiles().size(), 1u);
  EXPECT_TRUE(layer->Placeholders().empty());
  EXPECT_EQ(GetAmountAllObjects(view, layer->LayerIndex()), 1);
}

TEST_F(TiledLayer, MapFoldersAskTheirScriptWithRowsFromTheTopAndSendOnlyTheirRequestHead) {
  pv::TMapParams* alpha = catalog->GetMapByGUID("{a1000000-0000-4000-8000-00000000000a}");
  ASSERT_NE(alpha, nullptr);
  alpha->SetFirstURLBase(server.Address() + "/alpha/");
  alpha->RequestHead = "X-Tile-Client: tavrix";
  layer->SetMapId(alpha->Id);
  const pv::TTileGrid grid = layer->Grid();
  ASSERT_EQ(grid.n0x, 1);
  ASSERT_EQ(grid.n0y, 1);
  const int before = allLoaded;
  layer->SetCurrentLevel(1);
  // The lower-left quarter only: planning row 0 is server row 1 at level 1.
  const double half = (grid.xmax - grid.xmin) / 2;
  layer->UpdateView(grid.xmin + half / 4, grid.ymin + half / 4, grid.xmin + half / 2, grid.ymin + half / 2);
  ASSERT_TRUE(PumpUntil([&] { return allLoaded > before; }));
  EXPECT_EQ(ShownKeys(), std::set<std::string>{"1-0-0.png"});
  const auto seen = server.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/alpha/2/0/1.png");  // the script gets the level plus 1
  EXPECT_EQ(seen[0].get_header_value("X-Tile-Client"), "tavrix");
  EXPECT_FALSE(seen[0].has_header("User-Agent"));
  EXPECT_FALSE(seen[0].has_header("If-Modified-Since"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(TiledLayer, ScriptsThatGiveNoAddressOrFailMarkTheirPlaceholders) {
  pv::TMapParams* alpha = catalog->GetMapByGUID("{a1000000-0000-4000-8000-00000000000a}");
  ASSERT_NE(alpha, nullptr);
  struct Case {
    const char* script;
    const char* caption;
    pv_colorref color;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"begin\r\n  ResultURL := '';\r\nend.", "Тайл не существует", pv::kSilver, {}},
      {"begin\r\n  ResultURL := IntToStr(StrToInt('x'));\r\nend.", "Тайл не загружен", pv::kRed,
       {"Ошибка при загрузке с сервера. (0-0-0.png)"}},
  };
  for (const Case& c : cases) {
    alpha->ScriptText = c.script;
    layer->StopLoading();
    layer->SetMapId(alpha->Id);
    layer->SetShowTileLoading(true);
    errors.clear();
    const pv::TTileGrid grid = layer->Grid();
    const int before = allLoaded;
    layer->UpdateView(grid.xmin, grid.ymin, grid.xmax, grid.ymax);
    ASSERT_TRUE(PumpUntil([&] { return allLoaded > before; }));
    const auto placeholders = layer->Placeholders();
    ASSERT_EQ(placeholders.size(), 1u);
    const int32_t placeholder = placeholders[0].second;
    pv_colorref color = 0;
    // The failure is reported after the thread's run-dry report.
    EXPECT_TRUE(PumpUntil([&] {
      int32_t pattern = 0, width = 0;
      GetPenObj(view, layer->LayerIndex(), placeholder, &color, &pattern, &width);
      return color == c.color && errors.size() >= c.errors.size();
    }));
    EXPECT_EQ(errors, c.errors) << c.script;
    char title[64] = {};
    GetValueFieldObjectRestrict(view, layer->LayerIndex(), placeholder, 1, sizeof title, title);
    EXPECT_EQ(platform::Cp1251ToUtf8(title), c.caption);
  }
  EXPECT_TRUE(server.Seen().empty());
}

TEST_F(TiledLayer, PreLoadingFillsTheCacheWithoutDrawingAndCanSkipStoredTiles) {
  layer->PreLoadArea(0, 1, true, 0);
  EXPECT_EQ(server.Seen().size(), 5u);  // 1 + 4 tiles
  EXPECT_EQ(GetAmountAllObjects(view, layer->LayerIndex()), 0);
  EXPECT_TRUE(layer->ShownTiles().empty());
  EXPECT_EQ(allLoaded, 0);
  EXPECT_FALSE(layer->PreLoading());
  const std::string cacheId = layer->CurrentMap()->CacheId;
  EXPECT_TRUE(pv::WMSCacheManager->GetTileState(cacheId, 101, 1, 0, 1).stored);

  server.Set(Answer::Image);
  layer->PreLoadArea(0, 1, true, 0);
  EXPECT_TRUE(server.Seen().empty());
  layer->PreLoadArea(1, 1, false, 0);
  EXPECT_EQ(server.Seen().size(), 4u);
}

// Levels a pre-load cannot plan are left out with their reason in the log;
// the pre-load goes on with the next level and asks for nothing of them.
TEST_F(TiledLayer, APreLoadReportsTheLevelsItCannotPlan) {
  using pv::TPlanOutcome;
  using Unplanned = std::vector<std::pair<int, TPlanOutcome>>;
  // Level 10 of the whole built-in map is the largest plan allowed: 2^20 tiles.
  const pv::TPreLoadReport report = layer->PreLoadArea(11, 12, true, 0);
  EXPECT_EQ(report.unplannedLevels, (Unplanned{{11, TPlanOutcome::kTooManyTiles}, {12, TPlanOutcome::kTooManyTiles}}));
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "Уровень 11 пропущен: в области 4194304 тайлов, за один уровень загружается не больше 1048576.",
                        "Уровень 12 пропущен: в области 16777216 тайлов, за один уровень загружается не больше 1048576."}));
  EXPECT_FALSE(layer->PreLoading());

  errors.clear();
  server.Set(Answer::Image);
  const pv::TPreLoadReport deep = layer->PreLoadArea(pv::kMaxTileLevel + 1, pv::kMaxTileLevel + 1, false, 1);
  EXPECT_EQ(deep.unplannedLevels, (Unplanned{{pv::kMaxTileLevel + 1, TPlanOutcome::kLevelOutOfRange}}));
  EXPECT_EQ(errors, (std::vector<std::string>{"Уровень 24 пропущен: уровни тайлов идут от 0 до 23."}));
  EXPECT_EQ(deep.failedTiles, 0);
  EXPECT_TRUE(server.Seen().empty());
}

// Every tile that could not be fetched is counted, whether the server
// refused it or sent something that is no tile; a later clean run counts none.
TEST_F(TiledLayer, APreLoadCountsTheTilesThatFailed) {
  for (const Answer answer : {Answer::NotFound, Answer::Html}) {
    server.Set(answer);
    errors.clear();
    const pv::TPreLoadReport report = layer->PreLoadArea(0, 1, false, 0);
    EXPECT_EQ(report.failedTiles, 5) << static_cast<int>(answer);  // 1 + 4 tiles
    EXPECT_TRUE(report.unplannedLevels.empty());
    EXPECT_TRUE(PumpUntil([&] { return errors.size() == 5; })) << errors.size();
  }
  server.Set(Answer::Image);
  EXPECT_EQ(layer->PreLoadArea(0, 1, false, 0).failedTiles, 0);
}

// A layer whose tile server's port was free a moment ago: nothing answers.
class OfflineTiledLayer : public pv_test::TiledLayerFixture {
 protected:
  void SetUp() override {
    std::string address;
    {
      const TileServer gone;
      address = gone.Address();
    }
    StartLayer(address, 2);
  }
};

// Without a network every download fails, and each one counts.
TEST_F(OfflineTiledLayer, APreLoadCountsEveryTileThatCouldNotBeFetched) {
  const pv::TPreLoadReport report = layer->PreLoadArea(0, 2, false, 0);
  EXPECT_EQ(report.failedTiles, 1 + 4 + 16);
  EXPECT_TRUE(PumpUntil([&] { return errors.size() == 21; })) << errors.size();
}

TEST_F(TiledLayer, AStaleTileKeepsItsPlaceholderUnlessHeaderUpdatingApplies) {
  pv::TMapParams* alpha = catalog->GetMapByGUID("{a1000000-0000-4000-8000-00000000000a}");
  ASSERT_NE(alpha, nullptr);
  struct Case {
    int mapId;
    size_t placeholdersLeft;
  };
  // The built-in map always updates by headers; the map folder does not here.
  for (const Case c : {Case{101, 0}, Case{alpha->Id, 1}}) {
    layer->StopLoading();
    layer->ClearTiles();
    layer->SetMapId(c.mapId);
    layer->SetShowTileLoading(true);
    const pv::TTileGrid grid = layer->Grid();
    // The threads block in their first window-thread call, as nothing runs those here.
    layer->UpdateView(grid.xmin, grid.ymin, grid.xmax, grid.ymax);
    ASSERT_EQ(layer->Placeholders().size(), 1u);
    pv::TQueueElement tile = LevelZeroTile();
    tile.stale = true;
    ASSERT_TRUE(layer->ShowTile(tile, PngBytes()));
    const auto shown = layer->ShownTiles();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(StaleMark(shown[0].second), 1);
    EXPECT_EQ(layer->Placeholders().size(), c.placeholdersLeft) << c.mapId;
    // Bytes that make no picture are reported and leave the shown copy alone.
    errors.clear();
    EXPECT_FALSE(layer->ShowTile(tile, "not a picture"));
    EXPECT_EQ(errors, std::vector<std::string>{"Ошибка при загрузке изображения. (0-0-0.png)"});
    EXPECT_EQ(layer->ShownTiles(), shown);
  }
}

TEST_F(TiledLayer, ARectangleOutsideTheMapStartsNoThread) {
  layer->SetCurrentLevel(2);
  layer->UpdateView(5, 5, 6, 6);
  EXPECT_EQ(started, 0);
  EXPECT_TRUE(server.Seen().empty());
}

TEST_F(TiledLayer, EndsWhileRequestsHangOnTheServer) {
  server.Set(Answer::Stall);
  layer->SetCurrentLevel(1);
  layer->UpdateView(0, 0, 1, 1);
  ASSERT_TRUE(PumpUntil([&] { return server.Stalled(); }));
  // Neither stopping nor ending waits for the server to answer.
  layer->StopLoading();
  layer.reset();
  EXPECT_EQ(allLoaded, 0);
}

TEST_F(TiledLayer, RunDryReportsOfAnInterruptedRefreshDoNotCountForTheNext) {
  // One tile: three threads run dry at once while the fourth hangs on the server.
  server.Set(Answer::Stall);
  layer->SetCurrentLevel(0);
  layer->UpdateView(0, 0, 1, 1);
  ASSERT_TRUE(PumpUntil([&] { return server.Stalled(); }));
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  PumpUntil([&] { return std::chrono::steady_clock::now() > settle; });
  ASSERT_EQ(allLoaded, 0);

  server.Set(Answer::Image);
  layer->UpdateView(0, 0, 1, 1);
  ASSERT_TRUE(PumpUntil([&] { return allLoaded > 0; }));
  // All loaded means loaded: the tile is there by then.
  EXPECT_EQ(ShownKeys(), std::set<std::string>{"0-0-0.png"});
}

TEST_F(TiledLayer, EndsWhileThreadsWaitForTheWindowThread) {
  layer->SetShowTileLoading(true);
  layer->SetCurrentLevel(2);
  layer->UpdateView(0, 0, 1, 1);
  // No window-thread calls run meanwhile: the threads block in their first
  // call (the redraw before each download) until the layer ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  layer.reset();
  EXPECT_EQ(allLoaded, 0);
  EXPECT_TRUE(server.Seen().empty());
}

TEST(TiledLayerSetup, RefusesAThreadCountBelowOne) {
  pv::TMetaDataWebTool catalog;
  QTemporaryDir dir;
  EXPECT_THROW(pv::TpvWMS(nullptr, 0, 0, dir.path() + "/cache.db3"), std::invalid_argument);
  pv::WMSCacheManager.reset();
}

}  // namespace
