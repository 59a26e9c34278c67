#pragma once
// Checks of a tile request's fields before any script runs: the map's GUID in
// braces, decimal tile numbers, and a tile that lies inside the map's levels
// and grid.
#include <optional>
#include <string_view>

namespace pv {

class TMapParams;

// Levels above this are never served: the tile numbers of level 23 still fit
// the 32-bit integers of scripts (level-0 grids have at most 255 tiles a side).
inline constexpr int kMaxServedLevel = 23;

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" with hexadecimal digits of either case.
bool IsBracedGuid(std::string_view text);

// Decimal digits only (no sign, no "$" hex, no blanks), at most 9 of them.
std::optional<int> ParseTileNumber(std::string_view text);

// Whether the map is offered by the server and tile (x, y from the top, level
// z from 0) lies inside its levels (LevelMin - 1 .. LevelsCount - 1, never
// below 0 nor above kMaxServedLevel) and inside its grid at that level.
bool IsServedTile(const TMapParams& map, int x, int y, int z);

}  // namespace pv
