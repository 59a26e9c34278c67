// The list of map folders the local server offers, as JSON.
#include "platform/cp1251.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/catalog/providers_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <memory>

namespace {

// Builds a map folder entry with the fields the providers list prints. Its LevelMin of 3 and
// LevelsCount of 18 show up in the list as zmin 2 and zmax 17, one less each.
std::unique_ptr<pv::TMapParams> Folder(int id, const std::string& title, const std::string& guid) {
  auto map = std::make_unique<pv::TMapParams>();
  map->Id = id;
  map->Title = title;
  map->GUID = guid;
  map->SetProjKind(1);
  map->EPSG = "3857";
  map->LevelMin = 3;
  map->LevelsCount = 18;
  map->TileSize = 256;
  return map;
}

// With no map added, the list still has its wrapper and the CRLF that ends the opening line.
TEST(ProvidersJson, NoFolderGivesAnEmptyList) {
  pv::TMetaDataWebTool catalog;
  EXPECT_EQ(catalog.GetProvidersJSON(), "{\"providers\": [\r\n]}");
}

TEST(ProvidersJson, OneFolderWithQuotesAndBackslashesInItsTitle) {
  pv::TMetaDataWebTool catalog;
  // Each quote and backslash in the title gets a backslash before it, so the title stays a single
  // JSON string.
  catalog.AddMap(Folder(1100, "Say \"hi\" C:\\maps\\", "{E_028416-01}"));
  EXPECT_EQ(catalog.GetProvidersJSON(),
            "{\"providers\": [\r\n"
            "{\"title\": \"Say \\\"hi\\\" C:\\\\maps\\\\\", \"id\": \"{E_028416-01}\", \"epsg\": \"3857\", "
            "\"zmin\": 2, \"zmax\": 17, \"tSize\": 256}\r\n"
            "]}");
}

TEST(ProvidersJson, TwoFoldersOneWithAViewExtentInMetres) {
  pv::TMetaDataWebTool catalog;
  catalog.AddMap(Folder(1100, platform::Utf8ToCp1251("Карта"), "{A}"));
  auto second = Folder(1101, "Two", "{B\"}");
  // The view extent is given on the unit square and printed in Web Mercator metres as (v - 0.5)
  // times 2 × 20037508.3427892. So x from 0.5 to 1 becomes 0 to 20037508.3427892, and y from 0.5
  // to 0.75 becomes 0 to 10018754.1713946.
  second->viewXmin = 0.5;
  second->viewYmin = 0.5;
  second->viewXmax = 1;
  second->viewYmax = 0.75;
  catalog.AddMap(std::move(second));
  auto notServed = Folder(1102, "Listed only", "{C}");
  // Two folders are left out: the one given SetOutput(1) and the one with id 2001, outside the
  // map-folder block. Only two entries follow, joined by a comma and CRLF, with no comma after the
  // last.
  notServed->SetOutput(1);
  catalog.AddMap(std::move(notServed));
  catalog.AddMap(Folder(2001, "Beyond the script ids", "{D}"));

  const std::string json = catalog.GetProvidersJSON();
  EXPECT_EQ(json,
            "{\"providers\": [\r\n" + platform::Utf8ToCp1251("{\"title\": \"Карта\"") +
                ", \"id\": \"{A}\", \"epsg\": \"3857\", \"zmin\": 2, \"zmax\": 17, \"tSize\": 256},\r\n"
                "{\"title\": \"Two\", \"id\": \"{B\\\"}\", \"epsg\": \"3857\", \"zmin\": 2, \"zmax\": 17, "
                "\"tSize\": 256, \"extXmin\": 0, \"extYmin\": 0, \"extXmax\": 20037508.3427892, "
                "\"extYmax\": 10018754.1713946}\r\n"
                "]}");

  // What the local server sends (UTF-8) is a JSON document a client can read.
  QJsonParseError error{};
  // Cp1251ToUtf8 comes before parsing because QJsonDocument reads UTF-8 bytes. The escaped quote
  // in the second id must read back as a plain quote.
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(platform::Cp1251ToUtf8(json)), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonArray providers = document.object().value("providers").toArray();
  ASSERT_EQ(providers.size(), 2);
  EXPECT_EQ(providers[0].toObject().value("title").toString(), QString::fromUtf8("Карта"));
  EXPECT_EQ(providers[1].toObject().value("id").toString(), "{B\"}");
}

TEST(ProvidersJson, EscapingLeavesNoRawQuoteBackslashOrControlCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"a\"b", "a\\\"b"},
      {"a\\b", "a\\\\b"},
      {"\\\"", "\\\\\\\""},
      {"tab\there", "tab\\there"},
      {"line\r\nend", "line\\r\\nend"},
      {std::string("\x01\x1F\b\f", 4), "\\u0001\\u001F\\b\\f"},
      {"\xC0\xFF/", "\xC0\xFF/"},  // single-byte letters stay
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(pv::JsonEscape(text), escaped) << text;
}

TEST(ProvidersJson, LevelsOfTheFixtureFolderShowInTheList) {
  pv::TMetaDataWebTool catalog;
  catalog.LoadMaps(std::filesystem::path(TEST_DATA_DIR) / "maps", false, true);
  const std::string json = catalog.GetProvidersJSON();
  // This line comes from the fixture folder's own level and tile-size settings. The folder titled
  // Gamma is expected not to appear at all.
  const std::string betaLine = platform::Utf8ToCp1251("{\"title\": \"Бета\"") +
                               ", \"id\": \"{E_028416-BETA}\", \"epsg\": \"28416\", \"zmin\": 11, \"zmax\": 11, "
                               "\"tSize\": 512},\r\n";
  EXPECT_NE(json.find(betaLine), std::string::npos) << json;
  EXPECT_EQ(json.find("Gamma"), std::string::npos);
}

}  // namespace
