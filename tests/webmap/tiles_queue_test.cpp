// The shared request queue and the checks of a tile answer.
#include "webmap/catalog/map_params.h"
#include "webmap/tiles/download_queue.h"
#include "webmap/tiles/tile_address.h"
#include "webmap/web/http_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the key and the stale flag matter to the queue tests; every other field keeps its default.
pv::TQueueElement Request(const std::string& key, bool stale) {
  pv::TQueueElement e;
  e.key = key;
  e.stale = stale;
  return e;
}

// Take is called until it reports nothing taken. The guard of 100 takes makes a queue that never
// empties fail the test instead of hanging. Each take's roundEnded flag is recorded when roundEnds
// is given.
std::vector<std::string> Drain(pv::TDownloadQueue& queue, std::vector<bool>* roundEnds = nullptr) {
  std::vector<std::string> keys;
  pv::TQueueElement taken;
  for (int guard = 0; guard < 100; ++guard) {
    const auto result = queue.Take(taken);
    if (!result.taken) break;
    keys.push_back(taken.key);
    if (roundEnds) roundEnds->push_back(result.roundEnded);
  }
  return keys;
}

// All four requests come out first in append order. Then the stale ones, s1 and s2, come out once
// more, and only those second takes report the end of a round.
TEST(TileQueue, StaleRequestsComeRoundOnceMoreAfterAllOthers) {
  pv::TDownloadQueue queue;
  for (auto [key, stale] : {std::pair{"s1", true}, {"n1", false}, {"s2", true}, {"n2", false}})
    queue.Append(Request(key, stale));
  std::vector<bool> roundEnds;
  EXPECT_EQ(Drain(queue, &roundEnds), (std::vector<std::string>{"s1", "n1", "s2", "n2", "s1", "s2"}));
  EXPECT_EQ(roundEnds, (std::vector<bool>{false, false, false, false, true, true}));
  EXPECT_TRUE(queue.Empty());
}

// After Clear, the appended copy of "old" is still stale. Like "s", it goes round once more
// instead of being treated as the mark that ends a round.
TEST(TileQueue, ClearingForgetsTheRotationMark) {
  pv::TDownloadQueue queue;
  queue.Append(Request("old", true));
  queue.Append(Request("n", false));
  pv::TQueueElement taken;
  queue.Take(taken);  // "old" becomes the mark and goes round
  queue.Clear();
  // A request appended again (a copy of the taken one) is a new request, not the mark.
  queue.Append(taken);
  queue.Append(Request("s", true));
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{"old", "s", "old", "s"}));
}

// Map 101 rejects a missing or non-image type. Map 1100 skips the type check but still checks the
// length. A Content-Length that is absent passes. A length that differs from the byte count, or is
// not a number, is reported as incomplete.
TEST(TileAnswer, TypeAndLengthChecks) {
  struct Case {
    int mapId;
    const char* type;
    const char* length;
    std::size_t bytes;
    std::string expected;
  };
  const Case cases[] = {
      {101, "image/png", "10", 10, ""},
      {101, "image/png", nullptr, 10, ""},
      {101, "text/html", "10", 10, "Неверный формат данных."},
      {101, nullptr, nullptr, 0, "Неверный формат данных."},
      {1100, "text/html", nullptr, 10, ""},  // map folders are not checked for type
      {101, "image/png", "12", 10, "Неполная загрузка файла."},
      {1100, "image/jpeg", "x1", 2, "Неполная загрузка файла."},
  };
  for (const Case& c : cases) {
    pv::THttpReplyHeader header;
    header.statusCode = 200;
    if (c.type) header.fields.emplace_back("content-type", c.type);
    if (c.length) header.fields.emplace_back("Content-Length", c.length);
    EXPECT_EQ(pv::CheckTileAnswer(c.mapId, "png", header, c.bytes), c.expected) << c.mapId << " " << (c.type ? c.type : "-");
  }
}

// Both phrasings containing "timed out" are classified as time-outs. Any text that matches neither
// known kind falls to Other.
TEST(TileAnswer, FailureKindsFromClientErrors) {
  EXPECT_EQ(pv::ClassifyFailure("the request timed out"), pv::TFailureKind::TimedOut);
  EXPECT_EQ(pv::ClassifyFailure("Connection timed out after 10001 milliseconds"), pv::TFailureKind::TimedOut);
  EXPECT_EQ(pv::ClassifyFailure("Weird server reply"), pv::TFailureKind::InvalidAnswer);
  EXPECT_EQ(pv::ClassifyFailure("HTTP status 404"), pv::TFailureKind::Other);
}

// The tile path is built from the level, column and row, plus the token. The WMS box is written in
// the order left, bottom, right, top, and 1e-7 prints as 1e-07. The format is "image/" followed by
// the map's Ext, and the size is always 256.
TEST(TileAnswer, TileServerAndWmsPaths) {
  pv::TQueueElement e;
  e.level = 3;
  e.column = 5;
  e.row = 2;
  e.left = 0.5;
  e.bottom = -1.25;
  e.right = 1e-7;
  e.top = 3;
  EXPECT_EQ(pv::TileServerPath(e, "abc-123"), "webmercator/3/5/2.png?token=abc-123");
  pv::TMapParams map;
  map.Ext = "jpeg";
  map.WMSLayers = "roads";
  map.SRS = "EPSG:3857";
  EXPECT_EQ(pv::WmsRequestPath(e, map),
            "REQUEST=GetMap&FORMAT=image/jpeg&VERSION=1.1.1&LAYERS=roads&SRS=EPSG:3857&WIDTH=256&HEIGHT=256"
            "&BBOX=0.5,-1.25,1e-07,3");
}

}  // namespace
