/*
 * The checks GetTile runs before any engine is made: the GUID's shape, digit-only tile numbers,
 * and whether the tile lies inside the map's levels and level grid.
 */
#include "webmap/server/tile_request.h"

#include "webmap/catalog/map_params.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace pv {

bool IsBracedGuid(std::string_view text) {
  constexpr std::string_view kPattern = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  if (text.size() != kPattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char want = kPattern[i];
    const char got = text[i];
    // Each 'x' in the pattern takes a hex digit; every other character must match exactly.
    if (want == 'x' ? !std::isxdigit(static_cast<unsigned char>(got)) : got != want) return false;
  }
  return true;
}

std::optional<int> ParseTileNumber(std::string_view text) {
  // At most nine digits keep the value below 1,000,000,000, under the int limit, so the loop
  // cannot overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsServedTile(const TMapParams& map, int x, int y, int z) {
  if (!map.Served()) return false;
  // One level below LevelMin is served too, with 0 as the floor: LevelMin 5 gives 4, and LevelMin
  // 0 gives 0.
  const int lowest = std::max(map.LevelMin - 1, 0);
  const int highest = std::min(map.LevelsCount - 1, kMaxServedLevel);
  if (z < lowest || z > highest || x < 0 || y < 0) return false;
  try {
    const TLevelZeroGrid grid = map.LevelZeroGrid();
    // Widened to 64 bits before shifting: 255 columns at z 23 give 2139095040, which is past the
    // int range.
    const std::int64_t columns = static_cast<std::int64_t>(grid.columns) << z;
    const std::int64_t rows = static_cast<std::int64_t>(grid.rows) << z;
    return x < columns && y < rows;
  } catch (const EGridError&) {
    return false;
  }
}

}  // namespace pv
