// Map folders found under a Maps folder: the walk and its order, what
// params.txt gives an entry, refusals, lookups and the ignore list.
#include "platform/cp1251.h"
#include "support/message_log.h"
#include "webmap/catalog/map_folder_reader.h"
#include "webmap/catalog/metadata_web_tool.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fixture Maps folder shared by the walk tests; TEST_DATA_DIR comes from the build.
const fs::path kMaps = fs::path(TEST_DATA_DIR) / "maps";

// Starts at index 3 to skip the three built-in maps, and gives the id and title of each folder map
// in catalogue order, with titles decoded from CP1251.
std::vector<std::pair<int, QString>> IdsAndTitles(const pv::TMetaDataWebTool& catalog) {
  std::vector<std::pair<int, QString>> result;
  for (int i = 3; i < catalog.Count(); ++i)
    result.emplace_back(catalog.GetMap(i).Id, platform::FromCp1251(catalog.GetMap(i).Title));
  return result;
}

// Creates the parent folders first, so a nested map folder can be written in a single call.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A map folder of its own with the given params.txt lines and a small script.
void MakeMapFolder(const fs::path& folder, const std::string& params) {
  // Adds the [PARAMS] header, so each case gives only its own lines; the script just returns the
  // URL base.
  WriteFile(folder / "params.txt", "[PARAMS]\r\n" + params);
  WriteFile(folder / "GetUrlScript.txt", "begin ResultURL := GetURLBase; end.");
}

TEST(CatalogFolders, WalkInCaseInsensitiveNameOrderStoppingAtTheFirstFile) {
  pv::TMetaDataWebTool catalog;
  // The second argument keeps failures out of the message log, and the third lets layer maps load;
  // folder maps take ids from 1100 up, one per loaded map.
  catalog.LoadMaps(kMaps, false, true);
  // Alpha/a-inner sorts before Alpha's own files and is found; Alpha/zz-inner
  // comes after them and is not looked at; Broken fails and uses no id;
  // not-a-map lacks its script, yet its sub-folders are walked.
  const std::vector<std::pair<int, QString>> expected = {
      {1100, "Alpha inner"}, {1101, "Alpha"}, {1102, "Бета"}, {1103, "Gamma"}, {1104, "Delta"}};
  EXPECT_EQ(IdsAndTitles(catalog), expected);
  EXPECT_EQ(catalog.FolderCount(), 5);
  EXPECT_EQ(catalog.GetMapById(1101).Folder, kMaps / "Alpha");
  EXPECT_EQ(catalog.GetMapById(1104).Folder, kMaps / "not-a-map" / "deep" / "deeper" / "Delta");
}

TEST(CatalogFolders, ParamsGiveTheEntry) {
  pv::TMetaDataWebTool catalog;
  catalog.SetUpdateTimeout(30);
  // Set before loading, and each entry takes this timeout as its ExpiryDays.
  catalog.LoadMaps(kMaps, false, true);

  const pv::TMapParams& alpha = catalog.GetMapById(1101);
  EXPECT_EQ(alpha.GUID, "{A1000000-0000-4000-8000-00000000000A}");  // upper-cased
  EXPECT_EQ(alpha.ProjKind(), 1);  // EPSG 3785
  EXPECT_EQ(alpha.EPSG, "3857");
  EXPECT_EQ(alpha.Ext, "png");     // ".png"
  EXPECT_EQ(alpha.LevelMin, 1);    // 0 raised to 1
  EXPECT_EQ(alpha.LevelsCount, 19);
  EXPECT_EQ(alpha.URLBase(0), "http://127.0.0.1:9/alpha/");
  EXPECT_EQ(alpha.Output(), 3);
  EXPECT_EQ(alpha.TileSize, 256);
  EXPECT_EQ(alpha.ExpiryDays, 30);
  EXPECT_TRUE(alpha.LastModifyUpdateEngine);
  EXPECT_FALSE(alpha.AsLayer);
  EXPECT_EQ(alpha.ScriptText,
            "begin\r\n  ResultURL := GetURLBase + IntToStr(GetZ) + '/' + IntToStr(GetX) + '/' + "
            "IntToStr(GetY) + '.png';\r\nend.\r\n");

  const pv::TMapParams& beta = catalog.GetMapById(1102);  // PARAMS.TXT, geturlscript.txt
  EXPECT_EQ(beta.GUID, "{E_028416-BETA}");
  EXPECT_EQ(beta.Title, platform::Utf8ToCp1251("Бета"));  // name_ru, UTF-8 in the file
  EXPECT_EQ(beta.ProjKind(), 4);
  EXPECT_EQ(beta.EPSG, "28416");
  EXPECT_EQ(beta.Ext, ".png");  // "..png" loses its first dot only
  EXPECT_EQ(beta.LevelMin, 12);  // 18 above LevelsCount 12
  EXPECT_EQ(beta.LevelsCount, 12);
  EXPECT_EQ(beta.StartResolution, 1953.125);  // written with ','
  EXPECT_EQ(beta.Output(), 2);
  EXPECT_EQ(beta.TileSize, 512);
  EXPECT_TRUE(beta.AsLayer);
  EXPECT_EQ(beta.LevelZeroColumns(), 2);
  EXPECT_EQ(beta.LevelZeroRows(), 2);
  EXPECT_EQ(beta.RoundedYmax(), 7000000.0);

  const pv::TMapParams& gamma = catalog.GetMapById(1103);
  EXPECT_EQ(gamma.ProjKind(), 2);
  EXPECT_EQ(gamma.EPSG, "3395");
  EXPECT_EQ(gamma.Output(), 1);
  EXPECT_EQ(gamma.LevelMin, 1);
  EXPECT_EQ(gamma.LevelsCount, 24);

  // A change after loading reaches every entry, built-ins included, since the loop starts at 0.
  catalog.SetUpdateTimeout(7);
  for (int i = 0; i < catalog.Count(); ++i) EXPECT_EQ(catalog.GetMap(i).ExpiryDays, 7);
}

TEST(CatalogFolders, OutputBitsListAndServe) {
  pv::TMetaDataWebTool catalog;
  catalog.LoadMaps(kMaps, false, true);
  std::vector<int> listed, served;
  // Listing leaves out maps without output bit 1 (beta, Output 2), and serving leaves out the
  // built-ins and maps without bit 2 (Gamma, Output 1).
  for (const auto& [title, id] : catalog.GetListedTitles()) listed.push_back(id);
  for (const pv::TMapParams* map : catalog.GetProviderMaps()) served.push_back(map->Id);
  EXPECT_EQ(listed, (std::vector<int>{101, 102, 103, 1100, 1101, 1103, 1104}));  // not beta (Output=2)
  EXPECT_EQ(served, (std::vector<int>{1100, 1101, 1102, 1104}));                  // not Gamma (Output=1)
  // GetTitles has all 8 entries; index 5 is beta, after the three built-ins, Alpha inner and
  // Alpha.
  EXPECT_EQ(catalog.GetTitles().size(), 8u);
  EXPECT_EQ(catalog.GetTitles()[5].second, 1102);

  // Only listed maps count: Alpha is the fifth listed, so 4; unlisted beta takes the listed map
  // before it, also 4; Gamma is 5; an unknown id gives the last, 6.
  EXPECT_EQ(catalog.ListIndexOfId(1101), 4);
  EXPECT_EQ(catalog.ListIndexOfId(1102), 4);  // unlisted: the listed one before it
  EXPECT_EQ(catalog.ListIndexOfId(1103), 5);
  EXPECT_EQ(catalog.ListIndexOfId(9999), 6);  // unknown: the last listed
}

TEST(CatalogFolders, DuplicateGuidsBothLoadAndLookupsFindTheFirst) {
  pv::TMetaDataWebTool catalog;
  catalog.LoadMaps(kMaps, false, true);
  // beta's "{E_028416-beta}" and Gamma's "{e_028416-BETA}" are one GUID.
  EXPECT_EQ(catalog.GetMapById(1102).GUID, catalog.GetMapById(1103).GUID);
  // Lookups ignore case and take the first map loaded, beta, so Gamma is never found by its GUID.
  EXPECT_EQ(catalog.GetMapByGUID("{e_028416-beta}"), &catalog.GetMapById(1102));
  EXPECT_EQ(catalog.GetScriptMapByGUID("{E_028416-BETA}"), &catalog.GetMapById(1102));
  EXPECT_EQ(catalog.GetMapByGUID("{A3000000-0000-4000-8000-00000000000C}"), nullptr);  // never reached
  EXPECT_EQ(catalog.GetMapByGUID(""), nullptr);
}

TEST(CatalogFolders, LayerMapsOffAndIgnoredGuidsSkipFoldersWithoutUsingIds) {
  pv::TMetaDataWebTool catalog;
  // The ignore list matches regardless of case, so this lower-case form removes Alpha.
  catalog.SetIgnoreList({"{a1000000-0000-4000-8000-00000000000a}"});
  // With layer maps off beta is skipped too, and ids stay consecutive: Gamma gets 1101 and Delta
  // 1102.
  catalog.LoadMaps(kMaps, false, false);
  const std::vector<std::pair<int, QString>> expected = {{1100, "Alpha inner"}, {1101, "Gamma"}, {1102, "Delta"}};
  EXPECT_EQ(IdsAndTitles(catalog), expected);
}

// First load with failures off writes nothing; the second, with them on and layer maps off, logs
// one line per refused folder in walk order.
TEST(CatalogFolders, FailuresAreShownOnlyWhenAsked) {
  {
    pv_test::MessageLog log;
    pv::TMetaDataWebTool catalog;
    catalog.LoadMaps(kMaps, false, false);
    EXPECT_TRUE(log.NewLines().empty());
  }
  pv_test::MessageLog log;
  pv::TMetaDataWebTool catalog;
  catalog.LoadMaps(kMaps, true, false);
  const std::string folder = kMaps.string();
  // Each line holds the prefix, the error text, CR LF written out as the characters backslash r
  // backslash n, and the folder path.
  const std::vector<std::string> expected = {
      "Tavrix | Загрузка слоёв выключена.\\r\\nКарта \"" + folder + "/beta\" не загружена.",
      "Tavrix | Недопустимое значение проекции карты.\\r\\nКарта \"" + folder + "/Broken\" не загружена.",
  };
  EXPECT_EQ(log.NewLines(), expected);
}

TEST(CatalogFolders, RefusedFoldersGiveTheirErrorAndUseNoId) {
  struct Case {
    const char* params;
    const char* message;
  };
  // Each case fails a different check: a bad projection number, a missing or unknown EPSG, a zero
  // or negative resolution, an empty extent, too many level-zero columns, and a layer map with
  // layers off, even with a space before '='.
  const Case cases[] = {
      {"projection=3\r\n", "Недопустимое значение проекции карты."},
      {"EPSG=4326\r\n", "Не задана проекция карты."},
      {"", "Не задана проекция карты."},
      {"EPSG=3857\r\nStartResolution=0\r\n", "Недопустимая сетка тайлов карты."},
      {"EPSG=3857\r\nStartResolution=-0,5\r\n", "Недопустимая сетка тайлов карты."},
      {"EPSG=3857\r\nXmin=1\r\nXmax=1\r\n", "Недопустимая сетка тайлов карты."},
      {"EPSG=3857\r\nStartResolution=0.00001\r\n", "Недопустимая сетка тайлов карты."},  // 391 columns
      {"EPSG=3857\r\nasLayer =1\r\n", "Загрузка слоёв выключена."},
  };
  QTemporaryDir root;
  pv::TMetaDataWebTool catalog;
  int n = 0;
  for (const Case& c : cases) {
    const fs::path folder = fs::path(root.path().toStdString()) / ("refused" + std::to_string(n++));
    MakeMapFolder(folder, c.params);
    // Layer maps are off here, so the asLayer case is refused; each refusal throws with its own
    // message.
    try {
      catalog.LoadMapFolder(folder, false);
      ADD_FAILURE() << c.params << " loaded";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), c.message) << c.params;
    }
  }
  // None of the eight refusals added an entry.
  EXPECT_EQ(catalog.Count(), 3);
  const fs::path good = fs::path(root.path().toStdString()) / "good";
  // A resolution written with a comma still parses, and 0,001953125 gives 2 level-zero columns,
  // where 0.00001 gives 391 and is refused.
  MakeMapFolder(good, "EPSG=3857\r\nStartResolution=0,001953125\r\n");
  catalog.LoadMapFolder(good, false);
  // The first good folder still gets id 1100, so refused folders take no id.
  EXPECT_EQ(catalog.GetMap(3).Id, 1100);
  EXPECT_EQ(catalog.GetMap(3).LevelZeroColumns(), 2);
}

TEST(CatalogFolders, LinkedFoldersAreNotFollowed) {
  QTemporaryDir root;
  const fs::path base = root.path().toStdString();
  MakeMapFolder(base / "elsewhere" / "Linked", "name=Linked\r\nEPSG=3857\r\n");
  MakeMapFolder(base / "Maps" / "Real", "name=Real\r\nEPSG=3857\r\n");
  // One link leads to a map outside Maps and one leads from inside Real back to Maps; neither is
  // followed, so Real is the only map and the cycle ends nothing.
  fs::create_directory_symlink(base / "elsewhere" / "Linked", base / "Maps" / "A-link");
  fs::create_directory_symlink(base / "Maps", base / "Maps" / "Real" / "0-loop");  // a cycle
  pv::TMetaDataWebTool catalog;
  catalog.LoadMaps(base / "Maps", false, true);
  const std::vector<std::pair<int, QString>> expected = {{1100, "Real"}};
  EXPECT_EQ(IdsAndTitles(catalog), expected);
}

TEST(CatalogFolders, MissingOrUnreadableMapsFolderAddsNothing) {
  pv::TMetaDataWebTool catalog;
  // A missing Maps folder adds nothing even with failures shown, while loading that same folder
  // directly throws.
  catalog.LoadMaps(kMaps / "no-such-folder", true, true);
  EXPECT_EQ(catalog.Count(), 3);
  EXPECT_THROW(catalog.LoadMapFolder(kMaps / "no-such-folder", true), std::exception);
  EXPECT_EQ(catalog.Count(), 3);
}

TEST(CatalogFolders, ViewExtentInMetresBecomesTheMapsOwnCoordinates) {
  QTemporaryDir root;
  const fs::path folder = fs::path(root.path().toStdString()) / "View";
  // Bounds in metres of EPSG 3857 become fractions of the unit extent, x going to 0.5 + x /
  // 40075016.69: 0 gives 0.5, 20037508.34 gives 1.0 and 10018754.17 gives 0.75.
  MakeMapFolder(folder,
                "EPSG=3857\r\nviewXmin=0\r\nviewYmin=0\r\nviewXmax=20037508.342789244\r\n"
                "viewYmax=10018754.171394622\r\n");
  pv::TMetaDataWebTool catalog;
  catalog.LoadMapFolder(folder, true);
  const pv::TMapParams& map = catalog.GetMap(3);
  EXPECT_NEAR(map.viewXmin, 0.5, 1e-9);
  EXPECT_NEAR(map.viewYmin, 0.5, 1e-9);
  EXPECT_NEAR(map.viewXmax, 1.0, 1e-9);
  EXPECT_NEAR(map.viewYmax, 0.75, 1e-9);
}

TEST(CatalogFolders, Utf8TitlesAreRecognisedStrictly) {
  // True only for valid UTF-8 that holds at least one multi-byte sequence; ASCII, CP1251 bytes,
  // and overlong, surrogate or cut-short sequences all give false.
  EXPECT_TRUE(pv::IsMultiByteUtf8("Бета"));
  EXPECT_TRUE(pv::IsMultiByteUtf8("map \xE2\x82\xAC"));
  EXPECT_FALSE(pv::IsMultiByteUtf8("plain ascii"));
  EXPECT_FALSE(pv::IsMultiByteUtf8(platform::Utf8ToCp1251("Бета")));  // already single-byte
  EXPECT_FALSE(pv::IsMultiByteUtf8("\xC0\xAF"));                      // overlong
  EXPECT_FALSE(pv::IsMultiByteUtf8("\xED\xA0\x80"));                  // surrogate
  EXPECT_FALSE(pv::IsMultiByteUtf8("\xD0"));                          // cut short
}

}  // namespace
