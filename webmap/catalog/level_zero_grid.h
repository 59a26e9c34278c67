#pragma once
// The level-0 tile grid of a map source: how many 256-pixel tiles at the
// source's start resolution cover its extent, and the extent rounded up to
// whole tiles. Every user of the grid (catalogue, tiled layer, tile-URL
// scripts, local server) takes it from here, so all agree on tile corners.
#include "webmap/util/exceptions.h"

namespace pv {

inline constexpr int kTilePixels = 256;
// Level-0 columns or rows beyond this are refused: at level 23 the column
// numbers must still fit the 32-bit integers of scripts and tile keys.
inline constexpr int kMaxLevelZeroTiles = 255;

struct TLevelZeroGrid {
  int columns = 1;
  int rows = 1;
  double xmin = 0;
  double ymin = 0;
  double roundedXmax = 1;
  double roundedYmax = 1;
  // Map units covered by one level-0 tile.
  double tileUnits = 1;
};

// A map source whose extent and resolution make no usable grid.
class EGridError : public EProgramError {
 public:
  EGridError() : EProgramError("Недопустимая сетка тайлов карты.") {}
};

// Columns = (xmax - xmin) / (startResolution * 256) rounded to 10 decimals and
// then up to a whole number, rows likewise; roundedXmax = xmin + columns *
// tile units, roundedYmax likewise. Throws EGridError when a value is not a
// number, startResolution <= 0, the extent is empty, or the grid would have
// fewer than 1 or more than kMaxLevelZeroTiles columns or rows.
TLevelZeroGrid ComputeLevelZeroGrid(double xmin, double ymin, double xmax, double ymax,
                                    double startResolution);

}  // namespace pv
