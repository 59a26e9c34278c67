/*
 * Replaces the route drawn on the route layer. Lines tagged with the route's user id are deleted
 * first. Each segment then becomes one polyline in map coordinates, tagged so the next call can
 * remove it. The view is redrawn once at the end.
 */
#include "app/search/route_display.h"

#include "app/map_window/application_layers.h"
#include "app/map_window/map_window.h"
#include "webmap/layer/map_layer.h"
#include "webmap/web/search_results.h"

#include <string>
#include <vector>

namespace pv {
namespace {

constexpr int32_t kPolylineType = 5;  // CreateObj's type of one line

}  // namespace

void ShowRoute(TMap& map, TApplicationLayers& layers, const TRouteSearchResult& route) {
  TMapLayer* layer = layers.RouteLayer();
  // Without a route layer, or with a negative layer index, nothing is drawn or removed.
  if (!layer || layer->Index() < 0) return;
  layer->DeleteObjectsByUI(kRouteLineUserId);
  for (const TRouteSegmentSearchResult& segment : route.Segments) {
    std::vector<TPointD> points;
    points.reserve(segment.Points.size());
    for (const TSearchPoint& point : segment.Points) {
      TPointD mapPoint{point.x, point.y};
      ServicePointToMap(map, mapPoint.x, mapPoint.y);
      points.push_back(mapPoint);
    }
    const int32_t id = CreateObj(layer->View(), layer->Index(), points.data(), static_cast<int32_t>(points.size()),
                                 1 << kPolylineType);
    // A negative id means no object was made; that segment gets no tag.
    if (id >= 0) layer->SetFieldValue(0, id, std::to_string(kRouteLineUserId));
  }
  FullReDraw(layer->View());
}

}  // namespace pv
