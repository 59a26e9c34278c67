// The download threads against a bare HTTP server: the order of the
// requests, the exact headers sent, broken and hung answers, conditional
// requests and what they leave in the cache, pre-load progress and abort,
// refreshes that cut requests, reloads and refreshes from the cache.
#include "raw_http_server.h"
#include "tiled_layer_support.h"

#include "platform/window_messages.h"
#include "webmap/cache/cache_schema.h"
#include "webmap/settings/globals.h"

#include <sqlite3.h>

#include <QObject>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using pv_test::PngBytes;
using pv_test::PumpFor;
using pv_test::PumpUntil;
using pv_test::RawHttpServer;

// The exact User-Agent line the threads send for a built-in map, checked in
// SendsExactlyTheStandardHeadersOrTheMapFoldersOwn.
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)";
// GUID of a map in the test catalogue; SwitchToAlpha points its first URL base at the test server.
constexpr char kAlphaGuid[] = "{a1000000-0000-4000-8000-00000000000a}";

// The header lines of a request head, without the request line and Host, sorted.
std::vector<std::string> HeaderLines(const std::string& head) {
  std::vector<std::string> lines;
  std::size_t start = head.find("\r\n");
  while (start != std::string::npos) {
    start += 2;
    const std::size_t end = head.find("\r\n", start);
    if (end == std::string::npos || end == start) break;
    const std::string line = head.substr(start, end - start);
    if (line.rfind("Host:", 0) != 0) lines.push_back(line);
    start = end;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The path of the request line ("GET <path> HTTP/1.1").
std::string RequestPath(const std::string& head) {
  // The text between the first and second spaces; for example, "GET /alpha/2/0/0.png HTTP/1.1"
  // gives "/alpha/2/0/0.png".
  const std::size_t start = head.find(' ') + 1;
  return head.substr(start, head.find(' ', start) - start);
}

class TileDownloads : public pv_test::TiledLayerFixture {
 protected:
  void SetUp() override { StartLayer(server.Address()); }

  // Refreshes the one tile of level 3 in column `column`, row 0, of a built-in
  // map, and waits for the threads to run dry.
  bool RefreshTile(int column) {
    const int before = allLoaded;
    layer->SetCurrentLevel(3);
    layer->UpdateView((column + 0.25) / 8, 0.25 / 8, (column + 0.75) / 8, 0.75 / 8);
    return PumpUntil([&] { return allLoaded > before; });
  }
  // Loading is stopped and the shown tiles cleared before the map changes. The function returns
  // the layer's map after the switch.
  pv::TMapParams& SwitchTo(int mapId) {
    layer->StopLoading();
    layer->ClearTiles();
    layer->SetMapId(mapId);
    return *layer->CurrentMap();
  }
  pv::TMapParams& SwitchToAlpha() {
    pv::TMapParams* alpha = catalog->GetMapByGUID(kAlphaGuid);
    // With the base under /alpha/, this map's requests reach the same server and can be told apart
    // by path.
    alpha->SetFirstURLBase(server.Address() + "/alpha/");
    return SwitchTo(alpha->Id);
  }

  RawHttpServer server;
};

TEST_F(TileDownloads, SendsExactlyTheStandardHeadersOrTheMapFoldersOwn) {
  const std::string png = PngBytes();
  server.Answer(RawHttpServer::Png(png));
  ASSERT_TRUE(Refresh(0));
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(HeaderLines(server.Requests()[0]),
            (std::vector<std::string>{"Accept: */*", std::string("User-Agent: ") + kUserAgent}));

  // A map with its own RequestHead sends only those lines; the standard Accept and User-Agent
  // lines are then absent.
  catalog->GetMapByGUID(kAlphaGuid)->RequestHead = "X-Tile-Client: tavrix\r\nReferer: http://example.test/";
  SwitchToAlpha();
  server.Answer(RawHttpServer::Png(png));
  ASSERT_TRUE(Refresh(0));
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(HeaderLines(server.Requests()[0]),
            (std::vector<std::string>{"Referer: http://example.test/", "X-Tile-Client: tavrix"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(TileDownloads, BrokenAnswersAreRefusedAndWholeOnesShown) {
  const std::string png = PngBytes();
  const std::string length = "Content-Length: " + std::to_string(png.size()) + "\r\n";
  // The body is sent as two chunks, each its size in hex, CRLF, the data and CRLF, then the zero
  // chunk that ends the body. For example, chunk("abc") is "3\r\nabc\r\n".
  const std::string chunked = RawHttpServer::Reply(
      "200 OK", "Content-Type: image/png\r\nTransfer-Encoding: chunked\r\n",
      [&] {
        const std::size_t half = png.size() / 2;
        const auto chunk = [](const std::string& part) {
          char size[16];
          std::snprintf(size, sizeof size, "%zx", part.size());
          return std::string(size) + "\r\n" + part + "\r\n";
        };
        return chunk(png.substr(0, half)) + chunk(png.substr(half)) + "0\r\n\r\n";
      }());
  struct Case {
    const char* name;
    std::string answer;
    std::size_t requests;
    const char* error;  // without the key; nullptr: the tile is shown and cached
  };
  // The garbage and empty answers lead to a second request; each other answer is requested once.
  // The short answer promises 100 bytes more than it sends.
  const Case cases[] = {
      {"garbage", "NOT HTTP AT ALL\r\n\r\n", 2, "Ошибка при загрузке с сервера."},
      {"empty", "", 2, "Ошибка при загрузке с сервера."},
      {"short", RawHttpServer::Reply("200 OK", "Content-Type: image/png\r\nContent-Length: " +
                                                   std::to_string(png.size() + 100) + "\r\n", png),
       1, "Неполная загрузка файла."},
      {"302 without Location", RawHttpServer::Reply("302 Found", "Content-Type: image/png\r\n" + length, png), 1,
       "Ошибка при загрузке с сервера."},
      {"201", RawHttpServer::Reply("201 Created", "Content-Type: image/png\r\n" + length, png), 1, nullptr},
      {"chunked", chunked, 1, nullptr},
      {"no length", RawHttpServer::Reply("200 OK", "Content-Type: image/png\r\n", png), 1, nullptr},
  };
  // Each refresh goes to the server instead of showing a cached copy.
  layer->SetReadFromCache(false);
  int column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    server.Answer(c.answer);
    // Each case uses its own column, so a tile cached by an earlier case cannot satisfy a later
    // one.
    ASSERT_TRUE(RefreshTile(column));
    const std::string key = "3-" + std::to_string(column) + "-0.png";
    std::vector<std::string> expected;
    // The error text ends with the tile key in parentheses, for example " (3-2-0.png)".
    if (c.error) expected.push_back(std::string(c.error) + " (" + key + ")");
    // A server error is reported after the thread's run-dry report.
    EXPECT_TRUE(PumpUntil([&] { return errors.size() >= expected.size(); }));
    // The extra 50 ms lets a second, unexpected error text arrive before the comparison.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(server.RequestCount(), c.requests);
    // A tile is shown and stored exactly when no error is expected. The state is asked for with
    // map id 101, the map the layer starts with.
    EXPECT_EQ(ShownKeys().count(key), c.error ? 0u : 1u);
    EXPECT_EQ(pv::WMSCacheManager->GetTileState(layer->CurrentMap()->CacheId, 101, 3, column, 0).stored, !c.error);
    ++column;
  }
}

TEST_F(TileDownloads, ATimeOutEndsAtOnceWithOneBaseAndAfterTheLastOfThree) {
  // A 200 ms receive time-out keeps the hung requests short.
  layer->SetReceiveTimeout(200);
  server.Hang();
  ASSERT_TRUE(Refresh(0));
  EXPECT_TRUE(PumpUntil([&] { return !errors.empty(); }));
  EXPECT_EQ(errors, std::vector<std::string>{"Ошибка при загрузке с сервера. (0-0-0.png)"});
  EXPECT_EQ(server.RequestCount(), 1u);

  pv::TMapParams& map = *layer->CurrentMap();
  // The map now has three bases, all with the same address, so a tile gets up to three attempts
  // before the layer gives up.
  map.AddURLBase(map.URLBase(0));
  map.AddURLBase(map.URLBase(0));
  errors.clear();
  server.Hang();
  ASSERT_TRUE(Refresh(0));
  // The attempts end with the empty answer of the last base, which has no image type.
  EXPECT_TRUE(PumpUntil([&] { return !errors.empty(); }));
  EXPECT_EQ(errors, std::vector<std::string>{"Неверный формат данных. (0-0-0.png)"});
  // Only a lower bound is checked here, since the number of hung requests that reach the server is
  // not fixed.
  EXPECT_GE(server.RequestCount(), 1u);
  EXPECT_TRUE(ShownKeys().empty());
}

// The cache row's time, set by hand, as "yyyy-mm-dd hh:mm:ss".
void SetStoredTime(const std::string& cacheFile, const std::string& cacheId, int level, int column,
                   const char* time) {
  // A separate connection with a 5-second busy time-out, so the update can wait while the layer
  // holds the file. ASSERT_EQ is allowed here only because the function returns void; on failure
  // it returns early.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(cacheFile.c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  // Only level and column are matched, so the test relies on a single row at that level and
  // column; sqlite3_changes checks that exactly one row changed.
  const std::string sql = "UPDATE " + pv::TilesTableName(pv::ParseCacheId(cacheId)) + " SET modtime = '" + time +
                          "' WHERE l = " + std::to_string(level) + " AND x = " + std::to_string(column);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_changes(db), 1);
  sqlite3_close(db);
}

TEST_F(TileDownloads, ACachedTileIsAskedForWithItsTimeAnd304KeepsTheRowWhile200RewritesIt) {
  const std::string green = PngBytes(Qt::green);
  const std::string red = PngBytes(Qt::red);
  struct Case {
    std::string answer;
    bool rewritten;
  };
  const Case cases[] = {{"HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n", false},
                        {RawHttpServer::Png(red), true}};
  const std::string cacheId = layer->CurrentMap()->CacheId;
  int column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rewritten ? "200" : "304");
    // The first answer is green, so the cached copy is green before the conditional request.
    server.Answer(RawHttpServer::Png(green));
    ASSERT_TRUE(RefreshTile(column));
    SetStoredTime((dir.path() + "/cache.db3").toStdString(), cacheId, 3, column, "2026-03-01 07:05:09");
    // Clearing the shown tiles makes the next refresh show the tile from the cache again.
    layer->ClearTiles();

    server.Answer(c.answer);
    ASSERT_TRUE(RefreshTile(column));
    // Shown from the cache with the stale mark, then asked for once more.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto lines = HeaderLines(requests[0]);
    // The hand-set stored time is sent as If-Modified-Since in HTTP date form with GMT.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "If-Modified-Since: Sun, 01 Mar 2026 07:05:09 GMT"), lines.end());
    const std::string key = "3-" + std::to_string(column) + "-0.png";
    // The stale mark goes: cleared by the 304, or with the copy that the 200 replaced.
    ASSERT_TRUE(PumpUntil([&] {
      const auto shown = layer->ShownTiles();
      return shown.size() == 1 && shown[0].first == key && StaleMark(shown[0].second) != 1;
    }));
    const pv::TTileState state = pv::WMSCacheManager->GetTileState(cacheId, 101, 3, column, 0);
    std::string stored;
    ASSERT_TRUE(pv::WMSCacheManager->ReadTile(cacheId, 3, column, 0, stored, true));
    // A 304 keeps the row, so the hand-set time comes back in day-month-year form; a 200 rewrites
    // both the time and the bytes.
    EXPECT_EQ(state.modifiedTime == "01-03-2026 07:05:09", !c.rewritten) << state.modifiedTime;
    EXPECT_EQ(stored, c.rewritten ? red : green);
    // One object on the layer: the copy shown from the cache does not leave a second object
    // behind.
    EXPECT_EQ(GetAmountAllObjects(view, layer->LayerIndex()), 1);
    EXPECT_TRUE(errors.empty());
    layer->ClearTiles();
    ++column;
  }
}

// Acts as the progress window while it lives. It records each progress message as (what, value) in
// arrival order and calls onMessage from inside the receiver, which lets a test react at a chosen
// message. The destructor detaches it again.
class ProgressLog {
 public:
  ProgressLog()
      : receiver_(&context_, [this](unsigned message, std::uintptr_t what, std::intptr_t value) {
          if (message == pv::kProgressMessage) {
            messages.emplace_back(what, value);
            if (onMessage) onMessage(what);
          }
          return std::intptr_t{0};
        }) {
    pv::ProgressWnd = receiver_.Handle();
  }
  ~ProgressLog() { pv::ProgressWnd = platform::WindowHandle::None; }
  // Sorting lets a test compare messages that several threads send in no fixed order; order is
  // checked separately where it matters.
  std::vector<std::pair<std::uintptr_t, std::intptr_t>> Sorted() const {
    auto sorted = messages;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

  std::vector<std::pair<std::uintptr_t, std::intptr_t>> messages;
  std::function<void(std::uintptr_t)> onMessage;

 private:
  QObject context_;
  platform::MessageReceiver receiver_;
};

TEST_F(TileDownloads, APreLoadReportsEachLevelAndTheRequestsLeftAndStopsWhenAborted) {
  ProgressLog progress;
  server.Answer(RawHttpServer::Png(PngBytes()));
  layer->PreLoadArea(0, 1, false, 0);
  PumpFor(std::chrono::milliseconds(50));
  using Message = std::pair<std::uintptr_t, std::intptr_t>;
  // Level 0 with one tile, level 1 with four.
  EXPECT_EQ(progress.Sorted(), (std::vector<Message>{{1, 0}, {1, 1}, {2, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}));
  EXPECT_EQ(progress.messages.front(), (Message{1, 0}));
  EXPECT_EQ(server.RequestCount(), 5u);

  // Over the boxes of a layer's objects, both on the one tile of level 0: the
  // level, the objects after the one being fetched, the tile (fetched once).
  pv::TMapLayer objects(view, true, "", "boxes");
  for (const double left : {0.1, 0.6}) {
    const TPointD outline[5] = {{left, 0.1}, {left, 0.3}, {left + 0.2, 0.3}, {left + 0.2, 0.1}, {left, 0.1}};
    // Two 0.2-wide squares as closed five-point outlines, both lying in the single level-0 tile.
    ASSERT_GE(CreateObj(view, objects.Index(), outline, 5, 1 << 8), 0);
  }
  progress.messages.clear();
  layer->PreLoadLayerObjects(0, 0, false, objects.Index());
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(progress.Sorted(), (std::vector<Message>{{1, 0}, {2, 0}, {3, 0}, {3, 1}}));
  EXPECT_EQ(progress.messages.front(), (Message{1, 0}));
  // The first box's {3, 1} must come before the second box's {3, 0}.
  EXPECT_LT(std::find(progress.messages.begin(), progress.messages.end(), Message{3, 1}),
            std::find(progress.messages.begin(), progress.messages.end(), Message{3, 0}));
  // 6 is the earlier 5 plus the single level-0 tile, fetched once for both boxes.
  EXPECT_EQ(server.RequestCount(), 6u);

  progress.messages.clear();
  server.Hang();
  // The abort happens from inside the first per-tile report, while the server hangs. After it no
  // further levels are reported, no error is shown and OnAllLoaded is never called.
  progress.onMessage = [&](std::uintptr_t what) {
    if (what == 2) layer->AbortPreLoad();
  };
  layer->PreLoadArea(0, 3, false, 0);
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(progress.Sorted(), (std::vector<Message>{{1, 0}, {2, 0}}));
  EXPECT_FALSE(layer->PreLoading());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(allLoaded, 0);
}

TEST_F(TileDownloads, ARefreshCutsHungRequestsWithoutAnErrorText) {
  // Placeholders are shown while tiles load; the test expects none to be left after the refresh.
  layer->SetShowTileLoading(true);
  server.Hang();
  layer->SetCurrentLevel(1);
  layer->UpdateView(0, 0, 1, 1);
  // Level 1 has four tiles, so this waits until all four requests hang at the server.
  ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 4; }));
  server.Answer(RawHttpServer::Png(PngBytes()));
  ASSERT_TRUE(Refresh(1));
  PumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(ShownKeys().size(), 4u);
  EXPECT_TRUE(layer->Placeholders().empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(TileDownloads, ReloadFetchesEveryTileAndARefreshAfterClearingAsksForNothing) {
  SwitchToAlpha();
  server.Answer(RawHttpServer::Png(PngBytes()));
  ASSERT_TRUE(Refresh(1));
  EXPECT_EQ(server.RequestCount(), 4u);

  // Fresh tiles of a map folder without header updating come from the cache alone.
  server.Answer(RawHttpServer::Png(PngBytes()));
  layer->ClearTiles();
  ASSERT_TRUE(Refresh(1));
  // No requests: the map folder's fresh tiles in the cache are enough without header updating.
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(ShownKeys().size(), 4u);

  // Reload, as the map window does it.
  server.Answer(RawHttpServer::Png(PngBytes()));
  // Reading from the cache is turned off, so every tile is requested again.
  layer->SetReadFromCache(false);
  layer->ClearTiles();
  ASSERT_TRUE(Refresh(1));
  std::vector<std::string> paths;
  for (const std::string& request : server.Requests()) paths.push_back(RequestPath(request));
  std::sort(paths.begin(), paths.end());
  // At level 1 the requested paths carry 2 as their level part.
  EXPECT_EQ(paths, (std::vector<std::string>{"/alpha/2/0/0.png", "/alpha/2/0/1.png", "/alpha/2/1/0.png",
                                             "/alpha/2/1/1.png"}));
  EXPECT_EQ(ShownKeys().size(), 4u);
  // Four objects, one per tile: none remain from the earlier displays.
  EXPECT_EQ(GetAmountAllObjects(view, layer->LayerIndex()), 4);
  EXPECT_TRUE(errors.empty());
}

TEST_F(TileDownloads, AKeyShownAgainReplacesItsObject) {
  SwitchToAlpha();
  // Header-update mode is off, so ShowTile runs without it.
  ASSERT_FALSE(layer->UseHeaderUpdate());
  const pv::TQueueElement tile = LevelZeroTile();
  ASSERT_TRUE(layer->ShowTile(tile, PngBytes(Qt::green)));
  // The second ShowTile uses the same key, so it replaces the first object rather than adding one.
  ASSERT_TRUE(layer->ShowTile(tile, PngBytes(Qt::red)));
  EXPECT_EQ(layer->ShownTiles().size(), 1u);
  EXPECT_EQ(GetAmountAllObjects(view, layer->LayerIndex()), 1);
}

class OneThreadDownloads : public pv_test::TiledLayerFixture {
 protected:
  // With one thread the server receives requests in exactly the queue's order.
  void SetUp() override { StartLayer(server.Address(), 1); }
  RawHttpServer server;
};

TEST_F(OneThreadDownloads, FifteenTilesComeCentreFirst) {
  server.Answer(RawHttpServer::Png(PngBytes()));
  layer->SetCurrentLevel(3);
  // Columns 0..4 and rows 0..2 of level 3.
  layer->UpdateView(0.1 / 8, 0.1 / 8, 4.9 / 8, 2.9 / 8);
  ASSERT_TRUE(PumpUntil([&] { return allLoaded > 0; }));
  std::vector<std::string> order;
  for (const std::string& request : server.Requests()) {
    const std::string path = RequestPath(request);
    // 14 is the length of "webmercator/3/", so what is kept is "column/row".
    const std::size_t start = path.find("webmercator/3/") + 14;
    order.push_back(path.substr(start, path.find(".png") - start));
  }
  // The centre tile 2/1 comes first, then the eight tiles around it, then the outer columns 0 and
  // 4.
  EXPECT_EQ(order, (std::vector<std::string>{"2/1", "1/0", "1/1", "1/2", "2/2", "3/2", "3/1", "3/0", "2/0", "0/0",
                                             "0/1", "0/2", "4/2", "4/1", "4/0"}));
}

}  // namespace
