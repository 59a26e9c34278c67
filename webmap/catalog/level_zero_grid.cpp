/*
 * Builds the level-0 grid by dividing each side of the extent by the map units of one 256-pixel
 * tile and rounding up, after refusing inputs that would make no grid.
 */
#include "webmap/catalog/level_zero_grid.h"

#include "webmap/util/converters.h"

#include <cmath>

namespace pv {
namespace {

// Whole tiles along one axis.
int TilesAlong(double extent, double tileUnits) {
  const double tiles = extent / tileUnits;
  // Refused before rounding, so a huge quotient never reaches the conversion to int.
  if (!std::isfinite(tiles) || tiles > kMaxLevelZeroTiles + 1) throw EGridError();
  // Example: 2.00000000001 tiles round to 2 at ten decimals, so noise from the division adds no
  // column, while 2.3 becomes 3.
  const int whole = CeilRounded(tiles, 10);
  if (whole < 1 || whole > kMaxLevelZeroTiles) throw EGridError();
  return whole;
}

}  // namespace

TLevelZeroGrid ComputeLevelZeroGrid(double xmin, double ymin, double xmax, double ymax,
                                    double startResolution) {
  for (double value : {xmin, ymin, xmax, ymax, startResolution})
    if (!std::isfinite(value)) throw EGridError();
  if (startResolution <= 0 || xmax <= xmin || ymax <= ymin) throw EGridError();

  TLevelZeroGrid grid;
  grid.tileUnits = startResolution * kTilePixels;
  grid.columns = TilesAlong(xmax - xmin, grid.tileUnits);
  grid.rows = TilesAlong(ymax - ymin, grid.tileUnits);
  grid.xmin = xmin;
  grid.ymin = ymin;
  grid.roundedXmax = xmin + grid.columns * grid.tileUnits;
  grid.roundedYmax = ymin + grid.rows * grid.tileUnits;
  return grid;
}

}  // namespace pv
