#pragma once
// What the tile-URL script object takes from a catalogue entry.
#include "webmap/catalog/map_params.h"
#include "webmap/script/script_support.h"

namespace pv {

// The entry's level-0 grid (ComputeLevelZeroGrid) with its projection kind;
// throws EGridError when the entry has none.
TScriptTileGrid MakeScriptTileGrid(const TMapParams& map);

// Script text, first URL base, RequestHead, Version, grid and usable flag.
TScriptMapEntry MakeScriptMapEntry(const TMapParams& map);

// Corner conversions through the program's projections: to degrees with
// ConvertCoords, to metres with TileSpaceToMetres.
TCornerProjection MakeCornerProjection();

// Compiles the entry's script into the script object; a script that does not
// compile clears the entry's usable flag, and the error goes on to the caller.
void CompileMapScript(TScriptSupport& script, TMapParams& map);

}  // namespace pv
