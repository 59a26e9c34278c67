/*
 * Turns a map rectangle and a level into tile requests. The rectangle becomes column and row
 * ranges of that level's grid. The tiles are ordered either in rings from the centre or column by
 * column, and each becomes a queue element with its box, key and server row. Rings are square
 * outlines that may reach past the range, and the emit helpers clip every run to it, so only tiles
 * inside are kept.
 */
#include "webmap/tiles/tile_planner.h"

#include "webmap/catalog/map_source_kind.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pv {
namespace {

struct TRange {
  std::int64_t x0, y0, x1, y1;
  bool Holds(std::int64_t x, std::int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Tiles (x, from..to) of a column run, upwards or downwards, clipped to the range.
void EmitColumn(const TRange& r, std::int64_t x, std::int64_t from, std::int64_t to,
                std::vector<TTileIndex>& out) {
  if (x < r.x0 || x > r.x1) return;
  if (from <= to) {
    for (std::int64_t y = std::max(from, r.y0); y <= std::min(to, r.y1); ++y) out.push_back({x, y});
  } else {
    for (std::int64_t y = std::min(from, r.y1); y >= std::max(to, r.y0); --y) out.push_back({x, y});
  }
}

void EmitRow(const TRange& r, std::int64_t y, std::int64_t from, std::int64_t to,
             std::vector<TTileIndex>& out) {
  if (y < r.y0 || y > r.y1) return;
  if (from <= to) {
    for (std::int64_t x = std::max(from, r.x0); x <= std::min(to, r.x1); ++x) out.push_back({x, y});
  } else {
    for (std::int64_t x = std::min(from, r.x1); x >= std::max(to, r.x0); --x) out.push_back({x, y});
  }
}

// Left column up, top row right, right column down, bottom row left.
void EmitRing(const TRange& r, std::int64_t X, std::int64_t Y, std::int64_t s, std::vector<TTileIndex>& out) {
  if (s == 1) {
    if (r.Holds(X, Y)) out.push_back({X, Y});
    return;
  }
  EmitColumn(r, X, Y, Y + s - 1, out);
  EmitRow(r, Y + s - 1, X + 1, X + s - 1, out);
  EmitColumn(r, X + s - 1, Y + s - 2, Y, out);
  // The bottom row stops at X+1 and is left out for s == 2. With s == 2 it would run from X to X+1
  // and repeat (X, Y) and (X+1, Y), which the two columns already gave.
  if (s > 2) EmitRow(r, Y, X + s - 2, X + 1, out);
}

}  // namespace

std::vector<TTileIndex> RingOrder(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  std::vector<TTileIndex> out;
  if (x1 < x0 || y1 < y0) return out;
  const TRange range{x0, y0, x1, y1};
  // m is the longer side minus one. Starting s with the parity of m+1 makes the last ring's side
  // m+1, which spans the longer side. For x 0..2, y 0..0: m = 2, ring 1 at (1,0) gives (1,0), then
  // ring 3 at (0,-1) gives only (0,0) and (2,0) after clipping.
  const std::int64_t m = std::max(x1 - x0, y1 - y0);
  std::int64_t s = (m % 2 == 1) ? 2 : 1;
  std::int64_t cx = (x1 - x0) / 2;
  std::int64_t cy = (y1 - y0) / 2;
  for (; s <= m + 1; s += 2, --cx, --cy) EmitRing(range, x0 + cx, y0 + cy, s, out);
  return out;
}

std::vector<TTileIndex> ColumnOrder(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  std::vector<TTileIndex> out;
  for (std::int64_t x = x0; x <= x1; ++x)
    for (std::int64_t y = y1; y >= y0; --y) out.push_back({x, y});
  return out;
}

std::string TileKey(int level, std::int64_t column, std::int64_t row, const std::string& ext) {
  return std::to_string(level) + "-" + std::to_string(column) + "-" + std::to_string(row) + "." + ext;
}

std::optional<int> LevelOfKey(const std::string& key) {
  const std::size_t dash = key.find('-');
  // A key that starts with '-' or has no dash has no level. "12-345-678.png" gives 12, while
  // "1a-..." gives none, since the number must fill all the text before the dash.
  if (dash == std::string::npos || dash == 0) return std::nullopt;
  int level = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + dash, level);
  if (error != std::errc() || end != key.data() + dash) return std::nullopt;
  return level;
}

TPlanResult PlanLevel(const TTileGrid& grid, const TPlanSource& source, int z, bool columnOrder,
                      double left, double bottom, double right, double top, std::deque<TQueueElement>& queue) {
  if (!std::isfinite(left) || !std::isfinite(bottom) || !std::isfinite(right) || !std::isfinite(top))
    return {TPlanOutcome::kNoArea};
  if (z < 0 || z > kMaxTileLevel) return {TPlanOutcome::kLevelOutOfRange};
  if (grid.n0x < 1 || grid.n0y < 1) return {TPlanOutcome::kNoArea};
  // Touching counts: a rectangle whose right edge equals xmin still meets the map.
  if (!(left <= grid.xmax && bottom <= grid.ymax && right >= grid.xmin && top >= grid.ymin))
    return {TPlanOutcome::kOutsideExtent};

  const std::int64_t scale = std::int64_t{1} << z;
  const std::int64_t nx = scale * grid.n0x;
  const std::int64_t ny = scale * grid.n0y;
  const double tw = (grid.xmax - grid.xmin) / static_cast<double>(nx);
  const double th = (grid.ymax - grid.ymin) / static_cast<double>(ny);
  if (!(tw > 0) || !(th > 0)) return {TPlanOutcome::kNoArea};

  // Quotients truncated toward zero, then clamped to the grid.
  auto index = [](double value, std::int64_t count) {
    const double t = std::trunc(value);
    if (t < 0) return std::int64_t{0};
    if (t >= static_cast<double>(count)) return count - 1;
    return static_cast<std::int64_t>(t);
  };
  // Example: xmin 0, xmax 100, n0x 1, z 2 give nx 4 and tw 25. Left 30 gives 1.2, so column 1, and
  // right 60 gives 2.4, so column 2. A right edge of exactly 100 gives 4, clamped to column 3, and
  // one of exactly 50 also takes column 2, which it only touches.
  const std::int64_t x0 = index((left - grid.xmin) / tw, nx);
  const std::int64_t x1 = index((right - grid.xmin) / tw, nx);
  const std::int64_t y0 = index((bottom - grid.ymin) / th, ny);
  const std::int64_t y1 = index((top - grid.ymin) / th, ny);
  if (x1 < x0 || y1 < y0) return {TPlanOutcome::kNoArea};
  // At most 2^31 columns and rows at the deepest level: the product fits.
  const std::int64_t tiles = (x1 - x0 + 1) * (y1 - y0 + 1);
  // The refusal comes before anything is appended and carries the count the rectangle would need,
  // so the queue stays as it was.
  if (tiles > kMaxPlannedTiles) return {TPlanOutcome::kTooManyTiles, tiles};

  const std::vector<TTileIndex> order = columnOrder ? ColumnOrder(x0, y0, x1, y1) : RingOrder(x0, y0, x1, y1);
  const MapSourceKind kind = MapSourceKindOf(source.mapId);
  const bool rowsFromBottom = kind == MapSourceKind::kWmsService || kind == MapSourceKind::kBuiltIn;
  for (const TTileIndex& t : order) {
    TQueueElement e;
    e.left = grid.xmin + static_cast<double>(t.x) * tw;
    e.bottom = grid.ymin + static_cast<double>(t.y) * th;
    e.right = grid.xmin + static_cast<double>(t.x + 1) * tw;
    e.top = grid.ymin + static_cast<double>(t.y + 1) * th;
    e.key = TileKey(z, t.x, t.y, source.ext);
    e.level = z;
    e.column = static_cast<int>(t.x);
    e.rows = ny;
    // WMS and built-in servers number rows from the bottom, like the grid. Other sources count
    // from the top, so with ny 4 the bottom tile (y 0) is row 3. The key always keeps the
    // bottom-based y, and invertedY is passed on only for top-counted sources.
    if (rowsFromBottom) {
      e.row = static_cast<int>(t.y);
    } else {
      e.row = static_cast<int>(ny - 1 - t.y);
      e.invertedY = source.invertedY;
    }
    queue.push_back(std::move(e));
  }
  return {TPlanOutcome::kPlanned, tiles};
}

}  // namespace pv
