#pragma once
// The program's own layers in the main map: the districts of the region read
// from the SpatiaLite database, the route layer with the start and end points
// of a route search and the marker layer with the point of an address search.
// Freeing the object deletes the kernel layers: route, marker, districts.
#include "polvex.h"
#include "webmap/spatialite/spatial_data_provider.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace pv {

class TMap;
class TMapLayer;

inline constexpr char kDistrictsLayerName[] = "rayons";
inline constexpr char kDistrictsTable[] = "gr_rayons";
inline constexpr char kRouteLayerName[] = "Route";
inline constexpr char kMarkerLayerName[] = "sMarker";
// The font of the district names.
inline constexpr char kDistrictLabelFont[] = "Arial";

// The map system in which the districts are read without conversion.
inline constexpr char kDistrictsNativeEpsg[] = "28416";

// What LoadDistricts needs to know of the map it loads into.
struct TDistrictsTarget {
  QString databaseFile;     // full path of the SpatiaLite database
  std::string epsg;         // the current base map's EPSG code
  int projKind = 0;         // the current base map's projection kind
  double labelScaleMin = 0; // the scales between which names are labelled
  double labelScaleMax = 0;
};

// One district as the kernel holds it: its name (Windows-1251) and user id.
struct TDistrict {
  std::string caption;
  int32_t uiId = 0;
};

// A district's menu entry, or a column break where district is -1.
struct TDistrictsMenuEntry {
  int district = -1;  // index into the districts given
};

// The districts menu: entries by caption in byte order (equal captions keep
// their order) with two column breaks that split it into three columns.
std::vector<TDistrictsMenuEntry> DistrictsMenuLayout(const std::vector<TDistrict>& districts);

class TApplicationLayers {
 public:
  explicit TApplicationLayers(PvMapView* view);
  ~TApplicationLayers();
  TApplicationLayers(const TApplicationLayers&) = delete;
  TApplicationLayers& operator=(const TApplicationLayers&) = delete;

  void CreateRouteLayer();
  void CreateMarkerLayer();
  // Creates the districts layer when absent, fills it from the database's
  // district table and styles it, every district hidden. Throws when the
  // database, the table or its geometry cannot be read; the layer keeps
  // what was loaded before the failure. The database's opening, when it was
  // started beforehand, is taken where the database would be opened.
  void LoadDistricts(const TDistrictsTarget& target, TSpatiaLiteOpening opening = {});

  // The districts in the kernel's order; none without the layer.
  std::vector<TDistrict> Districts() const;
  // Shows every district (the first view of the region, before any choice).
  void ShowAllDistricts();
  // Hides every district, then shows those of the user id (none for 0).
  // The kernel index of the districts layer is returned, -1 without one.
  int32_t ShowDistrictObjects(int32_t uiId);

  void ClearRoute();
  void ClearMarker();
  // Replaces route point `pointNo` (1 the start, any other the end) by one at (x, y).
  void AddRoutePoint(int32_t pointNo, double x, double y);
  void PutMarker(double x, double y);

  TMapLayer* DistrictsLayer() const { return districts_.get(); }
  TMapLayer* RouteLayer() const { return route_.get(); }
  TMapLayer* MarkerLayer() const { return marker_.get(); }

 private:
  PvMapView* view_;
  std::unique_ptr<TMapLayer> districts_;
  std::unique_ptr<TMapLayer> marker_;
  std::unique_ptr<TMapLayer> route_;
};

// Fills the menu with the districts in the columns of DistrictsMenuLayout: one
// widget item holding a grid of names, each with an action whose data is the
// district's user id; a chosen name is the menu's triggered action. Nothing
// for no districts.
void BuildDistrictsMenu(QMenu& menu, const std::vector<TDistrict>& districts);
// The same, done when the menu is first about to show: its many buttons are
// not made while the program starts.
void BuildDistrictsMenuWhenShown(QMenu& menu, std::vector<TDistrict> districts);

// Shows the district of the user id alone and brings it into view, or for 0
// hides them all and fits the view to the whole layer. Errors are ignored.
void ShowDistrict(TMap& map, TApplicationLayers& layers, int32_t uiId);

// A search result's box in the search service's coordinates (the regional
// Gauss-Krueger zone for the map folders' maps).
struct TSearchBox {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};
// How a search result is shown: the centre at the current level, the whole
// box, or the box's centre two levels closer out than the box would need.
enum class TSearchResultView { Centre = 0, Box = 1, Around = 2 };
// A point in the search service's coordinates in the map's own units.
void ServicePointToMap(const TMap& map, double& x, double& y);
// Moves the view to the result and puts a marker at its centre.
void ShowSearchResult(TMap& map, TApplicationLayers& layers, TSearchBox box, TSearchResultView view);

}  // namespace pv
