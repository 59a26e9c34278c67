#pragma once
// A found route on the main map: its segments as lines on the route layer,
// beside the start and end points, in place of the last route's lines.
namespace pv {

class TApplicationLayers;
class TMap;
struct TRouteSearchResult;

// The user id of the route's lines (the start point has 1, the end point 2).
inline constexpr int kRouteLineUserId = 3;

void ShowRoute(TMap& map, TApplicationLayers& layers, const TRouteSearchResult& route);

}  // namespace pv
