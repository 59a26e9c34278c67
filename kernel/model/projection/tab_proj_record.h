#pragma once
// The MapInfo projection record a layer keeps from its table (184 bytes, as
// the MapInfo table library passes it).
#include <cstdint>

namespace polvex {

struct TTabProjRecord {
  uint8_t projId = 0;
  uint8_t ellipsoidId = 0;
  uint8_t unitsId = 0;
  double projParams[6] = {};  // in CoordSys order: origin longitude, latitude, scale, false easting, ...
  int16_t datumId = 0;
  double datumShift[3] = {};
  double datumParams[5] = {};
  uint8_t affineFlag = 0;
  uint8_t affineUnits = 0;
  double affineParams[6] = {};
};
static_assert(sizeof(TTabProjRecord) == 184);

}  // namespace polvex
