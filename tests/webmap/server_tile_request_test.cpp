// What the local server accepts before any script runs, the addresses it
// offers, the request head that goes with a relayed tile, and who shares an
// upstream's places.
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/server/server_urls.h"
#include "webmap/web/tile_fetch.h"
#include "webmap/server/tile_request.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ServerTileRequest, GuidNeedsBracesAndHexDigits) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"{a1000000-0000-4000-8000-00000000000a}", true},
      {"{A1000000-0000-4000-8000-00000000000A}", true},
      {"a1000000-0000-4000-8000-00000000000a", false},
      {"{a1000000-0000-4000-8000-00000000000a", false},
      {"{a1000000-0000-4000-8000-00000000000g}", false},
      {"{a10000000000-4000-8000-00000000000a-}", false},
      {"{e_028416-BETA}", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pv::IsBracedGuid(c.text), c.valid) << c.text;
}

TEST(ServerTileRequest, TileNumbersAreShortDecimalsOnly) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {"0", 0}, {"7", 7}, {"0012", 12}, {"999999999", 999999999},
      {"", std::nullopt}, {"-1", std::nullopt}, {"+1", std::nullopt}, {"$1F", std::nullopt},
      {"0x1F", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1.0", std::nullopt},
      {"1000000000", std::nullopt}, {"a", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pv::ParseTileNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ServerTileRequest, TileMustLieInsideTheServedMapsLevelsAndGrid) {
  pv::TMetaDataWebTool catalog;
  catalog.LoadMaps(std::filesystem::path(TEST_DATA_DIR) / "maps", false, true);
  pv::TMapParams& alpha = catalog.GetMapById(1101);  // one level-0 tile, levels 0..18
  ASSERT_EQ(alpha.LevelsCount, 19);
  struct Case {
    int x, y, z;
    bool served;
  };
  const Case cases[] = {
      {0, 0, 0, true},  {1, 0, 0, false}, {0, 1, 0, false}, {7, 7, 3, true},
      {8, 7, 3, false}, {7, 8, 3, false}, {0, 0, 18, true}, {0, 0, 19, false},
      {-1, 0, 3, false}, {0, 0, -1, false}, {262143, 262143, 18, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pv::IsServedTile(alpha, c.x, c.y, c.z), c.served) << c.x << ' ' << c.y << ' ' << c.z;

  alpha.LevelMin = 5;  // levels 4..18
  EXPECT_FALSE(pv::IsServedTile(alpha, 0, 0, 3));
  EXPECT_TRUE(pv::IsServedTile(alpha, 0, 0, 4));
  alpha.SetOutput(pv::moListed);
  EXPECT_FALSE(pv::IsServedTile(alpha, 0, 0, 4));

  // A 2 x 2 level-0 grid doubles per level.
  pv::TMapParams& beta = catalog.GetMapById(1102);
  beta.LevelMin = 1;
  EXPECT_TRUE(pv::IsServedTile(beta, 3, 3, 1));
  EXPECT_FALSE(pv::IsServedTile(beta, 4, 3, 1));
  // Levels past 23 are refused whatever the map says.
  beta.LevelsCount = 40;
  EXPECT_TRUE(pv::IsServedTile(beta, 0, 0, 23));
  EXPECT_FALSE(pv::IsServedTile(beta, 0, 0, 24));
}

TEST(ServerShares, DownloadsShareBySchemeHostAndPort) {
  struct Case {
    const char* url;
    const char* upstream;
  };
  const Case cases[] = {
      {"http://Tiles.Example.org/1/2/3.png", "http://tiles.example.org"},
      {"HTTP://tiles.example.org:8080?x=1", "http://tiles.example.org:8080"},
      {"https://user:secret@tiles.example.org/a#b", "https://tiles.example.org"},
      {"http://[::1]:81/t", "http://[::1]:81"},
      {"http://127.0.0.1", "http://127.0.0.1"},
      {"tiles/1.png", "tiles/1.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(pv::UpstreamOf(c.url), c.upstream) << c.url;
}

TEST(ServerUrls, OfferedAddressesAndTheSelectedOne) {
  const std::vector<pv::TLocalAddress> interfaces = {
      {"127.0.0.1", pv::ifUp | pv::ifLoopback},
      {"192.0.2.10", pv::ifUp | pv::ifBroadcast},
      {"192.0.2.11", pv::ifBroadcast},  // down
      {"198.51.100.7", pv::ifUp | pv::ifPointToPoint},
  };
  const QString first = QStringLiteral("http://192.0.2.10:1025/");
  const QString second = QStringLiteral("http://198.51.100.7:1025/");
  struct Case {
    QString lastUrl;
    QString expectedLast;
    std::vector<QString> expectedUrls;
    std::vector<int> expectedKinds;
  };
  constexpr int offered = pv::kOfferedServerUrl, added = pv::kAddedServerUrl;
  const Case cases[] = {
      {QString(), first, {first, second}, {offered, offered}},
      {second, second, {first, second}, {offered, offered}},
      // The saved address as offered, spelt otherwise: selected as offered, listed once.
      {QStringLiteral("HTTP://198.51.100.7:1025/"), second, {first, second}, {offered, offered}},
      {QStringLiteral("http://198.51.100.7:1025"), second, {first, second}, {offered, offered}},
      // An offered host on an old port: the host's address of now takes its place.
      {QStringLiteral("http://198.51.100.7:1024/"), second, {first, second}, {offered, offered}},
      // Another host: kept below the offered ones, the first of which is selected.
      {QStringLiteral("http://mapbox.lan:8080/"), first, {first, second, QStringLiteral("http://mapbox.lan:8080/")},
       {offered, offered, added}},
  };
  for (const Case& c : cases) {
    std::vector<pv::TServerUrl> urls = {{QStringLiteral("http://stale/"), pv::kAddedServerUrl}};
    QString last = c.lastUrl;
    pv::OfferServerUrls(interfaces, 1025, urls, last);
    EXPECT_EQ(last, c.expectedLast) << c.lastUrl.toStdString();
    ASSERT_EQ(urls.size(), c.expectedUrls.size()) << c.lastUrl.toStdString();
    for (size_t i = 0; i < urls.size(); ++i) {
      EXPECT_EQ(urls[i].Url, c.expectedUrls[i]);
      EXPECT_EQ(urls[i].Kind, c.expectedKinds[i]);
    }
  }

  // Only the loopback: nothing to offer, nothing selected.
  std::vector<pv::TServerUrl> urls;
  QString last = first;
  pv::OfferServerUrls({{"127.0.0.1", pv::ifUp | pv::ifLoopback}}, 1025, urls, last);
  EXPECT_TRUE(urls.empty());
  EXPECT_TRUE(last.isEmpty());
}

TEST(ServerRequestHead, OneFieldPerLineWithoutBreaksInside) {
  const auto fields = pv::ParseRequestHead(
      "Referer: http://example/a:b\r\n"
      "no colon here\r\n"
      "  : empty name\n"
      "X-Key:  42  \r"
      "X-Empty:\r\n\r\n");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Referer", "http://example/a:b"}, {"X-Key", "42"}, {"X-Empty", ""}};
  EXPECT_EQ(fields, expected);
  for (const auto& [name, value] : fields) {
    EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(value.find_first_of("\r\n"), std::string::npos);
  }
}

}  // namespace
