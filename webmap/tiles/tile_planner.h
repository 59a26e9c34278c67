#pragma once
// Which tiles of one level cover a map rectangle, and in which order they are
// fetched: square rings from the centre outwards for the view, column by
// column for pre-loading.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "webmap/tiles/queue_element.h"

namespace pv {

// The tile grid of the current map: the extent rounded out to whole level-0
// tiles and the level-0 columns and rows.
struct TTileGrid {
  double xmin = 0, ymin = 0, xmax = 1, ymax = 1;
  int n0x = 1, n0y = 1;
};

// What the plan takes from the map source.
struct TPlanSource {
  int mapId = 0;
  bool invertedY = false;
  std::string ext;  // image extension without the dot
};

struct TTileIndex {
  std::int64_t x = 0, y = 0;
  bool operator==(const TTileIndex&) const = default;
};

// Column numbers must stay 32-bit at the deepest level.
inline constexpr int kMaxTileLevel = 23;
// A plan larger than this is refused: it would only fill memory.
inline constexpr std::int64_t kMaxPlannedTiles = 1 << 20;

// Every tile of x0..x1 x y0..y1 once, in rings from the centre outwards.
std::vector<TTileIndex> RingOrder(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
// Every tile column by column from x0, each column from y1 down to y0.
std::vector<TTileIndex> ColumnOrder(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);

// "z-x-y.ext".
std::string TileKey(int level, std::int64_t column, std::int64_t row, const std::string& ext);
// The level at the start of a key ("12-..."), when it has one.
std::optional<int> LevelOfKey(const std::string& key);

// What planning one level came to. Only kPlanned appends tiles; the other
// outcomes leave the queue as it was.
enum class TPlanOutcome {
  kPlanned,
  kOutsideExtent,    // the rectangle does not meet the map
  kNoArea,           // the rectangle is not made of finite numbers, or the grid is empty
  kLevelOutOfRange,  // the level is outside 0..kMaxTileLevel
  kTooManyTiles,     // the plan would exceed kMaxPlannedTiles
};

struct TPlanResult {
  TPlanOutcome outcome = TPlanOutcome::kNoArea;
  // The tiles planned, or with kTooManyTiles the tiles the rectangle covers.
  std::int64_t tiles = 0;
  // kTooManyTiles for several boxes together, each within the limit: tiles
  // counts those planned until the limit was passed (the least there are).
  bool underSeveralBoxes = false;
  bool Planned() const { return outcome == TPlanOutcome::kPlanned; }
};

// Appends the tiles of level z that meet the rectangle.
TPlanResult PlanLevel(const TTileGrid& grid, const TPlanSource& source, int z, bool columnOrder,
                      double left, double bottom, double right, double top, std::deque<TQueueElement>& queue);

}  // namespace pv
