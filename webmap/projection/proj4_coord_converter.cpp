/*
 * Converts between projection kinds by chaining two PROJ pairs through WGS84 degrees. The source
 * kind's pair takes the point to degrees, and the target kind's pair then takes it to that kind's
 * projected units. The geographic kind has no pair of its own, because it is the middle step. If
 * either step fails, x and y stay as they were.
 */
#include "webmap/projection/proj4_coord_converter.h"

#include "webmap/projection/proj_definitions.h"
#include "webmap/projection/proj_library.h"
#include "webmap/projection/projection_kinds.h"

namespace pv {
namespace {

std::unique_ptr<TProj4> MakeGeographicPair(const char* projectedDefinition) {
  // Both calls raise on failure, so the constructor either makes all three pairs or throws.
  auto pair = std::make_unique<TProj4>(projectedDefinition, true);
  pair->SetDestination(kGeographicDefinition, true);
  return pair;
}

}  // namespace

TProj4CoordConverter::TProj4CoordConverter() {
  if (!Proj4Available()) return;
  gaussKrueger_ = MakeGeographicPair(kGaussKruegerDefinition);
  sphericalMercator_ = MakeGeographicPair(kSphericalMercatorDefinition);
  ellipsoidalMercator_ = MakeGeographicPair(kEllipsoidalMercatorDefinition);
}

TProj4CoordConverter::~TProj4CoordConverter() = default;

TProj4* TProj4CoordConverter::PairOf(int kind) const {
  switch (kind) {
    case pkSphericalMercator:
      return sphericalMercator_.get();
    case pkEllipsoidalMercator:
      return ellipsoidalMercator_.get();
    case pkGaussKrueger:
      return gaussKrueger_.get();
    default:
      return nullptr;
  }
}

void TProj4CoordConverter::Convert(int fromKind, int toKind, double& x, double& y) {
  // HasPairs checks only the Gauss-Krueger pair, which the constructor makes first.
  if (fromKind == toKind || !HasPairs()) return;
  TProj4* from = PairOf(fromKind);
  TProj4* to = PairOf(toKind);
  // Unknown kinds return before any PROJ call is made.
  if ((!from && fromKind != pkGeographic) || (!to && toKind != pkGeographic)) return;

  TPlanePoint point{x, y};
  if (from) {
    // false runs source to destination, from projected units to longitude and latitude.
    auto degrees = from->TryTransform(false, point.x, point.y);
    if (!degrees) return;
    point = *degrees;
  }
  if (to) {
    auto projected = to->TryTransform(true, point.x, point.y);
    if (!projected) return;
    point = *projected;
  }
  // x and y are written back only after every step has succeeded.
  x = point.x;
  y = point.y;
}

}  // namespace pv
