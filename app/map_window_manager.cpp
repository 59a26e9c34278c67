/*
 * Keeps the map windows of one panel in a list and owns them. Adding a window hooks its close
 * callback and re-tiles the panel; closing runs OnMapClosed, removes the window and re-tiles
 * again. The distance tool is switched for all windows together. Kernel view events reach the
 * window owning the view through the global MapsManager.
 */
#include "app/map_window_manager.h"

#include "app/map_window.h"
#include "app/map_window_layout.h"
#include "webmap/exceptions.h"
#include "webmap/layer/map_layer.h"

#include <algorithm>

namespace pv {

TMapsManager* MapsManager = nullptr;

TMapsManager::TMapsManager(QWidget* panel) : panel_(panel) {}

// The list is swapped out first, so nothing reached during the deletes finds these windows listed.
// The global is cleared only if it points here.
TMapsManager::~TMapsManager() {
  std::vector<TMap*> maps;
  maps.swap(maps_);
  for (TMap* map : maps) {
    map->SetManager(nullptr);
    delete map;
  }
  if (MapsManager == this) MapsManager = nullptr;
}

void TMapsManager::Add(TMap* map) {
  maps_.push_back(map);
  map->SetManager(this);
  map->OnClose = [this](TMap* closed) { MapClosed(closed); };
  Relayout();
}

// Unlisted windows are ignored. The window is neither deleted nor laid out again.
void TMapsManager::Remove(TMap* map) {
  const auto found = std::find(maps_.begin(), maps_.end(), map);
  if (found == maps_.end()) return;
  maps_.erase(found);
  map->SetManager(nullptr);
  map->OnClose = nullptr;
}

// Out-of-range indexes, negative ones included, throw EProgramError.
TMap* TMapsManager::Map(int index) const {
  if (index < 0 || index >= Count()) throw EProgramError("Индекс окна карты вне списка.");
  return maps_[static_cast<std::size_t>(index)];
}

int TMapsManager::IndexOf(const TMap* map) const {
  const auto found = std::find(maps_.begin(), maps_.end(), map);
  return found == maps_.end() ? -1 : static_cast<int>(found - maps_.begin());
}

TMap* TMapsManager::FindByView(const PvMapView* view) const {
  if (!view) return nullptr;
  const auto found = std::find_if(maps_.begin(), maps_.end(), [view](const TMap* map) { return map->View() == view; });
  return found == maps_.end() ? nullptr : *found;
}

void TMapsManager::Relayout() {
  if (maps_.empty() || !panel_) return;
  // Needs at least one rect per listed window.
  const std::vector<QRect> rects = MapWindowRects(Count(), panel_->width(), panel_->height());
  for (std::size_t i = 0; i < maps_.size(); ++i) maps_[i]->setGeometry(rects[i]);
}

// Turning on makes each window's distance layer the edited and current one, and clears the measure
// where ClearOnMeasure is set. Turning off resets the layer, texts and measure and sends Escape to
// the view. measuring_ changes only after every view has redrawn, so calls made in the loop still
// see the old state.
void TMapsManager::SetMeasuring(bool on) {
  for (TMap* map : maps_) {
    TMapLayer* distance = map->DistanceLayer();
    if (on) {
      if (distance) {
        distance->SetParam(1, 1);
        SetEditLay(map->View(), distance->Index());
        SetCurrentLay(map->View(), distance->Index());
      }
      if (map->ClearOnMeasure) map->ClearDistance();
    } else {
      if (distance) distance->SetParam(1, 0);
      map->TotalText.clear();
      map->PartText.clear();
      map->Distance = 0;
      map->LastLon = map->LastLat = 0;
      EscKey(map->View());
    }
  }
  for (TMap* map : maps_) FullReDraw(map->View());
  measuring_ = on;
}

void TMapsManager::SetModeAll(uint8_t mode) {
  for (TMap* map : maps_) ChangeMode(map->View(), mode);
}

// Errors are swallowed. The handler sees the window while it is still listed.
void TMapsManager::MapClosed(TMap* map) {
  try {
    if (OnMapClosed) OnMapClosed(map);
    Remove(map);
    Relayout();
  } catch (...) {
  }
}

// Events for views of no listed window, or of a window not yet Ready, are dropped.
void MapEventCallback(PvMapView* view, int32_t code, intptr_t param) {
  if (!MapsManager) return;
  TMap* map = MapsManager->FindByView(view);
  if (!map || !map->Ready()) return;
  map->HandleKernelEvent(code, param);
}

}  // namespace pv
