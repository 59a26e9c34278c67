/*
 * Copies what the script object needs out of a catalogue entry and compiles the entry's script,
 * keeping the entry's usable flag in step with the outcome.
 */
#include "webmap/catalog/script_map_entry.h"

#include "webmap/projection/coord_convert.h"
#include "webmap/projection/projection_kinds.h"

namespace pv {

TScriptTileGrid MakeScriptTileGrid(const TMapParams& map) {
  const TLevelZeroGrid grid = map.LevelZeroGrid();
  TScriptTileGrid scriptGrid;
  scriptGrid.levelZeroColumns = grid.columns;
  scriptGrid.levelZeroRows = grid.rows;
  scriptGrid.xmin = grid.xmin;
  scriptGrid.ymin = grid.ymin;
  scriptGrid.roundedXmax = grid.roundedXmax;
  scriptGrid.roundedYmax = grid.roundedYmax;
  scriptGrid.projectionKind = map.ProjKind();
  return scriptGrid;
}

TScriptMapEntry MakeScriptMapEntry(const TMapParams& map) {
  TScriptMapEntry entry;
  entry.scriptText = map.ScriptText;
  entry.urlBase = map.URLBase(0);
  entry.requestHead = map.RequestHead;
  entry.version = map.Version;
  entry.grid = MakeScriptTileGrid(map);
  // Read once from the atomic flag; the entry carries a plain copy of it.
  entry.scriptUsable = map.ScriptUsable.load();
  return entry;
}

TCornerProjection MakeCornerProjection() {
  TCornerProjection projection;
  projection.toDegrees = [](int kind, double& x, double& y) { ConvertCoords(kind, pkGeographic, x, y); };
  projection.toMetres = [](int kind, double& x, double& y) { TileSpaceToMetres(kind, x, y); };
  return projection;
}

void CompileMapScript(TScriptSupport& script, TMapParams& map) {
  // Compile works on this copy; the map's flag is only ever cleared here, never set back to true.
  TScriptMapEntry entry = MakeScriptMapEntry(map);
  try {
    script.Compile(entry);
  } catch (...) {
    map.ScriptUsable = false;
    throw;
  }
  // Clears the map's flag when the copy's flag is false after compiling.
  if (!entry.scriptUsable) map.ScriptUsable = false;
}

}  // namespace pv
