/*
 * Owns each view the library creates in a map keyed by the view's own address, and that address is
 * the opaque handle given to the host. LiveView accepts only handles still in the map, and
 * ActiveView also needs the view to be set up. FreeView erases the entry before it destroys the
 * view.
 */
#include "kernel/api/live_views.h"

#include "kernel/view/map_view.h"

#include <unordered_map>

namespace polvex {

namespace {
std::unordered_map<PvMapView*, std::unique_ptr<TMapView>>& Registry() {
  static std::unordered_map<PvMapView*, std::unique_ptr<TMapView>> views;
  return views;
}
}  // namespace

PvMapView* AdoptView(std::unique_ptr<TMapView> view) {
  if (!view) return nullptr;
  auto* handle = reinterpret_cast<PvMapView*>(view.get());
  Registry().emplace(handle, std::move(view));
  return handle;
}

TMapView* LiveView(PvMapView* handle) {
  const auto found = Registry().find(handle);
  return found == Registry().end() ? nullptr : found->second.get();
}

TMapView* ActiveView(PvMapView* handle) {
  TMapView* view = LiveView(handle);
  return view && view->IsInitialised() ? view : nullptr;
}

void FreeView(PvMapView* handle) {
  const auto found = Registry().find(handle);
  if (found == Registry().end()) return;
  // Taken out of the set first: callbacks run by the teardown find it gone.
  std::unique_ptr<TMapView> view = std::move(found->second);
  Registry().erase(found);
  view.reset();
}

}  // namespace polvex
