/*
 * Keeps the owned map windows in insertion order, lays them out on the panel and routes kernel
 * events from the global callback to the window whose view matches. Add wires each window's close
 * to MapClosed, which hands the window to OnMapClosed and drops it from the list without
 * destroying it. Measuring and mouse mode go to every window in turn.
 */
#include "app/map_window/map_window_manager.h"

#include "app/map_window/map_window.h"
#include "app/map_window/map_window_layout.h"
#include "webmap/util/exceptions.h"
#include "webmap/layer/layer_param_fields.h"
#include "webmap/layer/map_layer.h"

#include <algorithm>

namespace pv {

TMapsManager* MapsManager = nullptr;

TMapsManager::TMapsManager(QWidget* panel) : panel_(panel) {}

TMapsManager::~TMapsManager() {
  // The swap empties maps_ before any window is destroyed, so lookups made while windows go find
  // none; each window is detached from the manager first.
  std::vector<std::unique_ptr<TMap>> maps;
  maps.swap(maps_);
  for (const std::unique_ptr<TMap>& map : maps) map->SetManager(nullptr);
  maps.clear();
  // Clears the global only when it points to this manager, so another manager set in its place
  // stays.
  if (MapsManager == this) MapsManager = nullptr;
}

TMap* TMapsManager::Add(std::unique_ptr<TMap> map) {
  TMap* added = map.get();
  maps_.push_back(std::move(map));
  added->SetManager(this);
  // The lambda holds this manager; Remove clears it so a removed window no longer calls back into
  // the list.
  added->OnClose = [this](TMap* closed) { MapClosed(closed); };
  Relayout();
  return added;
}

std::unique_ptr<TMap> TMapsManager::Remove(TMap* map) {
  const int index = IndexOf(map);
  if (index < 0) return nullptr;
  // The window is moved out before the erase so it outlives its slot.
  std::unique_ptr<TMap> removed = std::move(maps_[static_cast<std::size_t>(index)]);
  maps_.erase(maps_.begin() + index);
  removed->SetManager(nullptr);
  removed->OnClose = nullptr;
  return removed;
}

TMap* TMapsManager::Map(int index) const {
  if (index < 0 || index >= Count()) throw EProgramError("Индекс окна карты вне списка.");
  return maps_[static_cast<std::size_t>(index)].get();
}

int TMapsManager::IndexOf(const TMap* map) const {
  const auto found = std::find_if(maps_.begin(), maps_.end(), [map](const auto& held) { return held.get() == map; });
  return found == maps_.end() ? -1 : static_cast<int>(found - maps_.begin());
}

TMap* TMapsManager::FindByView(const PvMapView* view) const {
  if (!view) return nullptr;
  const auto found =
      std::find_if(maps_.begin(), maps_.end(), [view](const auto& map) { return map->View() == view; });
  return found == maps_.end() ? nullptr : found->get();
}

void TMapsManager::Relayout() {
  if (maps_.empty() || !panel_) return;
  const std::vector<QRect> rects = MapWindowRects(Count(), panel_->width(), panel_->height());
  // MapWindowRects gives one rectangle per window, in list order.
  for (std::size_t i = 0; i < maps_.size(); ++i) maps_[i]->setGeometry(rects[i]);
}

void TMapsManager::SetMeasuring(bool on) {
  for (const std::unique_ptr<TMap>& map : maps_) {
    TMapLayer* distance = map->DistanceLayer();
    if (on) {
      if (distance) {
        distance->SetParam(kParamVisible, 1);
        SetEditLay(map->View(), distance->Index());
        SetCurrentLay(map->View(), distance->Index());
      }
      if (map->ClearOnMeasure) map->ClearDistance();
    } else {
      if (distance) distance->SetParam(kParamVisible, 0);
      // The line being drawn ends first: its last length report would fill
      // the texts again.
      EscKey(map->View());
      map->TotalText.clear();
      map->PartText.clear();
      map->Distance = 0;
      map->LastLon = map->LastLat = 0;
    }
  }
  // Redraws run only after every window has been changed; the flag is set last.
  for (const std::unique_ptr<TMap>& map : maps_) FullReDraw(map->View());
  measuring_ = on;
}

void TMapsManager::SetModeAll(uint8_t mode) {
  for (const std::unique_ptr<TMap>& map : maps_) ChangeMode(map->View(), mode);
}

void TMapsManager::MapClosed(TMap* map) {
  try {
    if (OnMapClosed) OnMapClosed(map);
    // The closed window frees itself (it deletes itself later).
    Remove(map).release();
    Relayout();
  } catch (...) {
  }
}

void MapEventCallback(PvMapView* view, int32_t code, intptr_t param) {
  if (!MapsManager) return;
  TMap* map = MapsManager->FindByView(view);
  // Kernel events that arrive while a window is still being set up are dropped here.
  if (!map || !map->Ready()) return;
  map->HandleKernelEvent(code, param);
}

}  // namespace pv
