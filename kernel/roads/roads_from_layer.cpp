/*
 * Turns a layer's polylines and arcs into roads of a graph, one per object. PriceFromField reads
 * one direction's price from a field value. AddRoadsFromLay picks the field names, keeps '.' as
 * the decimal separator for its whole loop, and hands each object's first-part ends and prices to
 * AddRoad.
 */
#include "kernel/model/objects/field_values.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/roads/roads_from_layer.h"

#include "kernel/model/geometry/geometry_objects.h"
#include "kernel/model/layer.h"
#include "kernel/roads/road_graph.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

constexpr const char* kForwardField = "RoadPriceF";
constexpr const char* kBackwardField = "RoadPriceB";

// Text that does not parse gives kGeoInfinity. As a speed, a length of 300 at speed 60 gives 5,
// and a speed of 0 or less gives kGeoInfinity.
double PriceFromField(TLayer& layer, const TFeatureM& object, int32_t field, bool asSpeed,
                      double length) {
  const std::optional<double> value = platform::TryStrToFloat(GetFieldValue(layer, object, field));
  if (!value) return kGeoInfinity;
  if (!asSpeed) return *value;
  return *value > 0 ? length / *value : kGeoInfinity;
}

}  // namespace

void AddRoadsFromLay(TLayer& layer, TCommiVoyager& graph, const char* fieldF, const char* fieldB,
                     bool asSpeed) {
  // One null name is enough to replace both names with the defaults, even the one that was given.
  if (!fieldF || !fieldB) {
    fieldF = kForwardField;
    fieldB = kBackwardField;
  }
  const int32_t forward = FindField(layer, fieldF);
  const int32_t backward = FindField(layer, fieldB);
  // If only one of the two fields is found, neither is read and both directions cost the length.
  const bool priced = forward >= 0 && backward >= 0;
  const platform::ScopedDecimalSeparator dot('.');
  for (const auto& object : layer.GetObjList()) {
    if (object->type != FT_POLYLINE && object->type != FT_ARC) continue;
    // Objects with no parts, or with an empty first part, add no road; later parts are never read.
    if (object->parts.empty() || object->parts[0].points.empty()) continue;
    const auto& points = object->parts[0].points;
    const double length = PartLength(*object, 0);
    double priceF = length, priceB = length;
    if (priced) {
      priceF = PriceFromField(layer, *object, forward, asSpeed, length);
      priceB = PriceFromField(layer, *object, backward, asSpeed, length);
    }
    graph.AddRoad(object->id, points.front().x, points.front().y, points.back().x, points.back().y,
                  priceF, priceB);
  }
}

void AssignLayWithCommiVoyager(TLayer& layer, TCommiVoyager& graph) {
  AddRoadsFromLay(layer, graph, kForwardField, kBackwardField, false);
}

}  // namespace polvex
