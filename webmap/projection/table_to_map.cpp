#include "webmap/projection/table_to_map.h"

#include <algorithm>
#include <cmath>

#include "webmap/projection/coord_convert.h"
#include "webmap/projection/proj4.h"
#include "webmap/projection/proj_definitions.h"
#include "webmap/projection/projection_kinds.h"

namespace pv {

namespace {

// Points taken along each edge of a box, corners included.
constexpr int kEdgeSteps = 16;
// Latitudes are kept off the poles, where the Mercator kinds have no value.
constexpr double kLatitudeLimit = 89.999;

}  // namespace

TTableToMap::TTableToMap(std::string_view tableDefinition, int mapKind)
    : toDegrees_(std::make_unique<TProj4>(tableDefinition, false)), mapKind_(mapKind) {
  toDegrees_->SetDestination(kGeographicDefinition, false);
}

TTableToMap::~TTableToMap() = default;

bool TTableToMap::Valid() const { return toDegrees_->Valid(); }

std::optional<TMapBox> TTableToMap::Convert(const TMapBox& box) const {
  std::optional<TMapBox> result;
  const auto take = [&](double x, double y) {
    const std::optional<TPlanePoint> degrees = toDegrees_->TryTransform(false, x, y);
    if (!degrees) return;
    double mx = degrees->x;
    double my = std::clamp(degrees->y, -kLatitudeLimit, kLatitudeLimit);
    ConvertCoords(pkGeographic, mapKind_, mx, my);
    if (!std::isfinite(mx) || !std::isfinite(my)) return;
    WidenToHold(result, mx, my);
  };
  if (box.left == box.right && box.bottom == box.top) {  // a point's box: one conversion holds it
    take(box.left, box.bottom);
    return result;
  }
  for (int i = 0; i <= kEdgeSteps; ++i) {
    const double x = box.left + (box.right - box.left) * i / kEdgeSteps;
    const double y = box.bottom + (box.top - box.bottom) * i / kEdgeSteps;
    take(x, box.bottom);
    take(x, box.top);
    take(box.left, y);
    take(box.right, y);
  }
  return result;
}

}  // namespace pv
