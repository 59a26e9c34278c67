// A catalogue entry handed to the tile-URL script object: its grid comes from
// the shared level-0 routine, its corners through the program's projections.
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/catalog/script_map_entry.h"
#include "webmap/script/script_errors.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class CatalogScriptEntry : public ::testing::Test {
 protected:
  // Every test starts from the fixture map folders, reached below by the ids 1101, 1102 and 1103.
  void SetUp() override { catalog_.LoadMaps(std::filesystem::path(TEST_DATA_DIR) / "maps", false, true); }
  pv::TMetaDataWebTool catalog_;
};

TEST_F(CatalogScriptEntry, FolderScriptGivesTileAddresses) {
  pv::TMapParams& alpha = catalog_.GetMapById(1101);
  pv::TScriptSupport script(pv::MakeCornerProjection());
  pv::CompileMapScript(script, alpha);
  EXPECT_TRUE(alpha.ScriptUsable);
  // The URL is built from the third argument plus one, then the first and second arguments. So (3,
  // 5, 4) gives 5/3/5 and (0, 0, 0) gives 1/0/0.
  EXPECT_EQ(script.GetTileURL(0, 0, 0), "http://127.0.0.1:9/alpha/1/0/0.png");
  EXPECT_EQ(script.GetTileURL(3, 5, 4), "http://127.0.0.1:9/alpha/5/3/5.png");
}

TEST_F(CatalogScriptEntry, MercatorCornersInDegreesAndMetres) {
  pv::TScriptSupport script(pv::MakeCornerProjection());
  pv::CompileMapScript(script, catalog_.GetMapById(1101));
  // The single level-0 tile of the Mercator folder spans the whole Web Mercator world: ±180
  // degrees of longitude, about ±85.05 degrees of latitude and ±20037508.34 metres.
  const pv::TTileCorners world = script.CornersOf(0, 0, 0);
  EXPECT_NEAR(world.lLon, -180, 1e-9);
  EXPECT_NEAR(world.rLon, 180, 1e-9);
  EXPECT_NEAR(world.tLat, 85.0511287798, 1e-9);
  EXPECT_NEAR(world.bLat, -85.0511287798, 1e-9);
  EXPECT_NEAR(world.rMetr, 20037508.342789244, 1e-6);
  EXPECT_NEAR(world.bMetr, -20037508.342789244, 1e-6);
  // Level 1, top-right tile.
  const pv::TTileCorners quarter = script.CornersOf(1, 0, 1);
  EXPECT_NEAR(quarter.lLon, 0, 1e-9);
  EXPECT_NEAR(quarter.bLat, 0, 1e-9);
  EXPECT_NEAR(quarter.tMetr, 20037508.342789244, 1e-6);
}

TEST_F(CatalogScriptEntry, GaussKruegerGridFromTheSharedRoutine) {
  const pv::TMapParams& beta = catalog_.GetMapById(1102);
  // The extent is padded to whole level-0 tiles. Starting at 16000000, two columns end at
  // 17000000, so each tile is 500000 metres wide, and the rows reach 7000000 the same way.
  const pv::TScriptTileGrid grid = pv::MakeScriptTileGrid(beta);
  EXPECT_EQ(grid.levelZeroColumns, 2);
  EXPECT_EQ(grid.levelZeroRows, 2);
  EXPECT_EQ(grid.xmin, 16000000.0);
  EXPECT_EQ(grid.roundedXmax, 17000000.0);
  EXPECT_EQ(grid.roundedYmax, 7000000.0);
  EXPECT_EQ(grid.projectionKind, 4);

  pv::TScriptSupport script(pv::MakeCornerProjection());
  pv::CompileMapScript(script, catalog_.GetMapById(1102));
  // Row 0 from the top is the upper of the two level-0 rows; kind 4 metres stay metres.
  const pv::TTileCorners corners = script.CornersOf(1, 0, 0);
  // Level-0 tiles are 500000 metres each way here, so column 1 starts halfway across, at 16500000.
  EXPECT_EQ(corners.lMetr, 16500000.0);
  EXPECT_EQ(corners.rMetr, 17000000.0);
  EXPECT_EQ(corners.bMetr, 6500000.0);
  EXPECT_EQ(corners.tMetr, 7000000.0);
  EXPECT_GT(corners.tLat, corners.bLat);
  EXPECT_GT(corners.rLon, corners.lLon);
}

TEST_F(CatalogScriptEntry, ScriptThatDoesNotCompileMarksItsEntry) {
  pv::TMapParams& gamma = catalog_.GetMapById(1103);
  // Text that does not compile makes CompileMapScript throw. The failure is kept on the folder, so
  // a later MakeScriptMapEntry also reports the entry unusable.
  gamma.ScriptText = "begin ResultURL := ; end.";
  pv::TScriptSupport script(pv::MakeCornerProjection());
  EXPECT_THROW(pv::CompileMapScript(script, gamma), pv::script::ScriptCompileError);
  EXPECT_FALSE(gamma.ScriptUsable);
  EXPECT_FALSE(pv::MakeScriptMapEntry(gamma).scriptUsable);
}

TEST_F(CatalogScriptEntry, EntryCarriesTheFoldersTexts) {
  const pv::TMapParams& alpha = catalog_.GetMapById(1101);
  // The entry copies the folder's script text and URL base. The Mercator folder's grid has a
  // single level-0 column.
  const pv::TScriptMapEntry entry = pv::MakeScriptMapEntry(alpha);
  EXPECT_EQ(entry.scriptText, alpha.ScriptText);
  EXPECT_EQ(entry.urlBase, "http://127.0.0.1:9/alpha/");
  EXPECT_EQ(entry.grid.levelZeroColumns, 1);
  EXPECT_EQ(entry.grid.projectionKind, 1);
}

}  // namespace
