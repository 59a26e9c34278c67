// The main window's search commands under "Сервис".
#include "app/search/find_route_window.h"
#include "app/search/find_street_window.h"
#include "app/main_window/main_window.h"
#include "app/map_window/map_window.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/web/search_web_tool.h"

#include <QAction>

namespace pv {
namespace {

// Same value as the select tag in main_window_commands.cpp, since ToolAction looks actions up by
// that number.
constexpr int kTagSelect = 0;

// The EPSG code comes from the catalogue's first entry. With an empty catalogue it keeps
// TSearchService's default.
TSearchService SearchServiceOf(const TMetaDataWebTool& catalog) {
  TSearchService service;
  service.baseAddress = catalog.SearchBaseAddress();
  if (catalog.Count() > 0) service.epsg = catalog.GetMap(0).EPSG;
  service.sessionKey = catalog.SessionKey();
  return service;
}

// raise and activateWindow bring a window that is already open to the front.
void ShowWindow(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

TfrFindStreet* TfrmMain::FindStreetWindow() const { return frFindStreet_.data(); }
TfrFindRouteTC* TfrmMain::FindRouteWindow() const { return frFindRoute_.data(); }

void TfrmMain::CreateSearchClient() {
  // The catalogue gives seconds and the client takes milliseconds, so 30 becomes 30000. Both menu
  // items stay hidden when the service is unavailable.
  searchTool_ = std::make_unique<TSearchWebTool>(SearchServiceOf(*catalog_), catalog_->SearchTimeoutSeconds() * 1000);
  aMFindStreet->setVisible(searchTool_->Available());
  aMFindRoute->setVisible(searchTool_->Available());
}

void TfrmMain::bFindStreetClick() {
  if (!searchTool_ || !searchTool_->Available()) return;
  // Created once, parented to this window, and reused on later clicks.
  if (!frFindStreet_) frFindStreet_ = new TfrFindStreet(*searchTool_, mainMap_.data(), appLayers_.get(), this);
  ShowWindow(*frFindStreet_);
}

void TfrmMain::bFindRouteClick() {
  if (!searchTool_ || !searchTool_->Available() || !mapsManager_) return;
  if (!frFindRoute_)
    frFindRoute_ = new TfrFindRouteTC(*searchTool_, *mapsManager_, mainMap_.data(), appLayers_.get(), this);
  ShowWindow(*frFindRoute_);
  // Opening the route window also switches the map to the select tool.
  if (QAction* select = ToolAction(kTagSelect)) select->trigger();
}

// A window never opened leaves a null pointer, and deleting null does nothing.
void TfrmMain::FreeSearchWindows() {
  delete frFindStreet_.data();
  delete frFindRoute_.data();
}

}  // namespace pv
