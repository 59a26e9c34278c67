#include "webmap/projection/proj_gauss_kruger.h"

#include <memory>

#include "webmap/projection/gauss_kruger.h"
#include "webmap/projection/proj4.h"
#include "webmap/projection/proj_definitions.h"
#include "webmap/projection/proj_error.h"
#include "webmap/projection/proj_library.h"

namespace pv {
namespace {

std::unique_ptr<TProj4>& PairSlot() {
  static std::unique_ptr<TProj4> pair;
  return pair;
}

// A point PROJ cannot transform comes back unchanged.
TPlanePoint ProjGeoToGaussKrueger(double latitude, double longitude) {
  return PairSlot()->Transform(true, false, longitude, latitude);
}

TPlanePoint ProjGaussKruegerToGeo(double northing, double easting) {
  return PairSlot()->Transform(false, false, easting, northing);
}

}  // namespace

bool UseProj4GaussKrueger() {
  if (!Proj4Available()) return false;
  auto& pair = PairSlot();
  if (!pair) {
    try {
      auto made = std::make_unique<TProj4>(kGaussKruegerDefinition, true);
      made->SetDestination(kGeographicDefinition, true);
      pair = std::move(made);
    } catch (const EProj4Error&) {
      // PROJ is there but cannot make the transform (its database missing,
      // for one): the same as no PROJ for the start-up check.
      return false;
    }
  }
  InstallGaussKruegerRoutines(&ProjGeoToGaussKrueger, &ProjGaussKruegerToGeo);
  return true;
}

TProj4* GaussKruegerPair() { return PairSlot().get(); }

}  // namespace pv
