// The catalogue's built-in maps and where their tile server's address and
// token come from.
#include "platform/cp1251.h"
#include "webmap/catalog/metadata_web_tool.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

// Constructing the catalogue registers it in the pv::MetaDataWebTool global and gives it exactly
// three built-in maps, ids 101 to 103.
TEST(CatalogBuiltIn, ThreeTileServerMapsInOrder) {
  pv::TMetaDataWebTool catalog;
  EXPECT_EQ(pv::MetaDataWebTool, &catalog);
  ASSERT_EQ(catalog.Count(), 3);
  struct Expected {
    int id;
    const char* title;
    const char* path;
    const char* guid;
  };
  const Expected expected[] = {
      {101, "Tavrix (яркая)", "/tms/base_map/", "{7CB03857-01D3-4213-B7E4-7B46E063FE63}"},
      {102, "Tavrix (светлая)", "/tms/base_map_light/", "{7C103857-6EB9-44B3-8A18-2604A7278644}"},
      {103, "Tavrix (тёмная)", "/tms/base_map_dark/", "{7CD03857-0ACF-4803-A0E9-FA996D3208FA}"},
  };
  for (int i = 0; i < 3; ++i) {
    const pv::TMapParams& map = catalog.GetMap(i);
    const Expected& e = expected[i];
    EXPECT_EQ(map.Id, e.id);
    EXPECT_EQ(platform::FromCp1251(map.Title), QString::fromUtf8(e.title));
    ASSERT_EQ(map.URLBaseCount(), 1);
    // Each URL base is the default tile server with the map's path appended, e.g.
    // kDefaultTileServer followed by "/tms/base_map/".
    EXPECT_EQ(map.URLBase(0), std::string(pv::kDefaultTileServer) + e.path);
    EXPECT_EQ(map.GUID, e.guid);
    EXPECT_EQ(map.ProjKind(), 1);
    EXPECT_EQ(map.EPSG, "3857");
    EXPECT_EQ(map.Ext, "png");
    EXPECT_EQ(map.LevelMin, 1);
    EXPECT_EQ(map.LevelsCount, 20);
    EXPECT_EQ(map.Output(), 3);
    EXPECT_TRUE(map.LastModifyUpdateEngine);
    // One tile per direction at level zero, and the extent rounds to 1.0 on both axes, so the grid
    // is a single unit square.
    EXPECT_EQ(map.LevelZeroColumns(), 1);
    EXPECT_EQ(map.LevelZeroRows(), 1);
    EXPECT_EQ(map.RoundedXmax(), 1.0);
    EXPECT_EQ(map.RoundedYmax(), 1.0);
    // All three are listed, so the index among all maps and the index among listed maps agree.
    EXPECT_EQ(catalog.IndexOfId(e.id), i);
    EXPECT_EQ(catalog.ListIndexOfId(e.id), i);
  }
  // Built-in maps are no map folders: neither served nor found as scripts.
  EXPECT_TRUE(catalog.GetProviderMaps().empty());
  // Built-ins are not found as script maps, while the plain GUID lookup ignores case, as the
  // lower-case form finds map 0.
  EXPECT_EQ(catalog.GetScriptMapByGUID("{7CB03857-01D3-4213-B7E4-7B46E063FE63}"), nullptr);
  EXPECT_EQ(catalog.GetMapByGUID("{7cb03857-01d3-4213-b7e4-7b46e063fe63}"), &catalog.GetMap(0));
  // An unknown id throws instead of giving an index.
  EXPECT_THROW(catalog.IndexOfId(104), std::out_of_range);
}

// Destroying the catalogue resets the global to null, so no pointer to a destroyed catalogue
// remains.
TEST(CatalogBuiltIn, TheCatalogueGlobalGoesWithItsObject) {
  {
    pv::TMetaDataWebTool catalog;
    EXPECT_EQ(pv::MetaDataWebTool, &catalog);
  }
  EXPECT_EQ(pv::MetaDataWebTool, nullptr);
}

TEST(CatalogBuiltIn, TileServerAndTokenAreSettings) {
  QTemporaryDir folder;
  const QString config = folder.path() + "/config.ini";
  // A config file that does not exist gives the defaults for both the address and the token.
  EXPECT_EQ(pv::TileServerSettingsFromFile(config).address, pv::kDefaultTileServer);
  EXPECT_EQ(pv::TileServerSettingsFromFile(config).accessToken, pv::kDefaultTileServerToken);

  // Lines end in CR LF and the address ends in a double slash, which reading strips entirely.
  std::ofstream(config.toStdString(), std::ios::binary)
      << "[TileServer]\r\nAddress=https://maps.example.org//\r\nAccessToken=abc-0123456789abcdef0123\r\n"
      << "AuthHost=auth.example.org\r\n";
  const pv::TTileServerSettings settings = pv::TileServerSettingsFromFile(config);
  EXPECT_EQ(settings.address, "https://maps.example.org");
  EXPECT_EQ(settings.accessToken, "abc-0123456789abcdef0123");

  pv::TMetaDataWebTool catalog(settings);
  EXPECT_EQ(catalog.GetMap(1).URLBase(0), "https://maps.example.org/tms/base_map_light/");
  EXPECT_EQ(catalog.TileServerToken(), "abc-0123456789abcdef0123");
  EXPECT_EQ(catalog.AuthServiceHost(), "auth.example.org");
  // The token stays out of everything the catalogue lists or serves.
  for (int i = 0; i < catalog.Count(); ++i) {
    EXPECT_EQ(catalog.GetMap(i).URLBase(0).find(settings.accessToken), std::string::npos);
    EXPECT_EQ(catalog.GetMap(i).Title.find(settings.accessToken), std::string::npos);
  }
  EXPECT_EQ(catalog.GetProvidersJSON().find(settings.accessToken), std::string::npos);
}

TEST(CatalogBuiltIn, EntryRulesOfOneMap) {
  pv::TMapParams map;
  // A fresh entry has projection kind 4 and output 3, and an empty list of URL bases gives an
  // empty string.
  EXPECT_EQ(map.ProjKind(), 4);
  EXPECT_EQ(map.Output(), 3);
  EXPECT_EQ(map.URLBase(0), "");
  map.SetFirstURLBase("http://a/");
  map.AddURLBase("http://b/");
  // SetFirstURLBase replaces entry 0 rather than adding one, so after a, b, c the list is c, b.
  map.SetFirstURLBase("http://c/");
  EXPECT_EQ(map.URLBaseCount(), 2);
  EXPECT_EQ(map.URLBase(0), "http://c/");
  EXPECT_EQ(map.URLBase(1), "http://b/");
  // Indices out of range, 7 or -1, fall back to the first base instead of failing.
  EXPECT_EQ(map.URLBase(7), "http://c/");
  EXPECT_EQ(map.URLBase(-1), "http://c/");

  for (const int kind : {1, 2, 4}) {
    map.SetProjKind(kind);
    EXPECT_EQ(map.ProjKind(), kind);
  }
  // Only kinds 1, 2 and 4 are accepted; any other kind throws EProjError and leaves the stored
  // kind at 4, the last good one.
  for (const int kind : {0, 3, 5, -1}) {
    try {
      map.SetProjKind(kind);
      ADD_FAILURE() << kind;
    } catch (const pv::EProjError& error) {
      EXPECT_STREQ(error.what(), "Недопустимое значение проекции карты.");
    }
  }
  EXPECT_EQ(map.ProjKind(), 4);

  // Outputs 1 to 3 are stored as given, and any other value, 0 and -1 included, becomes 3.
  const std::pair<int, int> outputs[] = {{1, 1}, {2, 2}, {3, 3}, {0, 3}, {4, 3}, {-1, 3}};
  for (const auto& [given, stored] : outputs) {
    map.SetOutput(given);
    EXPECT_EQ(map.Output(), stored) << given;
  }
  // A fresh entry has no extent yet, so no grid.
  EXPECT_THROW(map.LevelZeroGrid(), pv::EGridError);
}

}  // namespace
