// Feature information about the tile under the pointer, asked of the map
// window's own source when the information tool has selected one tile.
#include "app/map_window/map_window.h"
#include "app/map_window/map_window_manager.h"
#include "webmap/layer/map_layer.h"

#include <vector>

namespace pv {

void TMapsManager::FeatureInfo(TMap* map) {
  if (!map || !map->FeatureInfoSource || !map->TileLayer()) return;
  PvMapView* view = map->View();
  const int32_t layer = map->TileLayer()->Index();
  if (GetSizeSelectObjects(view, layer) != 1) return;
  std::vector<int32_t> selected(1);
  if (!GetSelectObjects(view, layer, selected.data())) return;

  int32_t pointerX = 0, pointerY = 0;
  double mapX = 0, mapY = 0;
  GetMousePos(view, &pointerX, &pointerY, &mapX, &mapY);
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  if (!GetRectObj(view, layer, selected[0], &xmin, &ymin, &xmax, &ymax)) return;
  // Map y grows upwards: the box's top-left corner is (xmin, ymax).
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  MapToWindowXY(view, &left, &top, xmin, ymax);
  MapToWindowXY(view, &right, &bottom, xmax, ymin);

  // A copy: the source may replace itself while it answers.
  const auto source = map->FeatureInfoSource;
  const std::optional<QStringList> lines = source(pointerX - left, pointerY - top, right - left, bottom - top);
  if (lines && OnFeatureInfo) OnFeatureInfo(*lines);
}

}  // namespace pv
