/*
 * Creates and styles the program's own kernel layers, fills the districts layer from a SpatiaLite
 * table and lays out a three-column districts menu. LoadDistricts must run before Districts,
 * ShowAllDistricts or ShowDistrictObjects do anything; without the layer they give an empty list,
 * do nothing or return -1. ShowDistrict drives a TMap through these layers to show one district or
 * fit the whole layer. ShowSearchResult converts a search box to map units, moves the view and
 * drops a marker.
 */
#include "app/map_window/application_layers.h"

#include "app/map_window/map_window.h"
#include "platform/cp1251.h"
#include "webmap/util/exceptions.h"
#include "webmap/layer/layer_param_fields.h"
#include "webmap/layer/map_layer.h"
#include "webmap/projection/coord_convert.h"
#include "webmap/tiles/wms_layer.h"
#include "webmap/projection/projection_kinds.h"
#include "webmap/projection/reproject_layers.h"
#include "webmap/spatialite/spatial_data_provider.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <array>

namespace pv {

namespace {

// The SRIDs given to LoadTable: either geographic coordinates that are then reprojected, or the
// native system read as it is.
constexpr int32_t kGeographicSrid = 4326;
constexpr int32_t kNativeSrid = 28416;
constexpr int32_t kCaptionField = 1;
constexpr int32_t kPointType = 1;  // CreateObj's type mask of a point

// A layer parameter and its value, numbered as TMapLayer::SetParam takes them.
struct TParamValue {
  int number;
  double value;
};

// Values are applied in list order, so a later entry with the same number wins.
void SetParams(TMapLayer& layer, std::initializer_list<TParamValue> values) {
  for (const TParamValue& value : values) layer.SetParam(value.number, value.value);
}

void SetFontSymbol(TMapLayer& layer, int32_t style, int32_t number, int32_t size, pv_colorref color) {
  SetDrawSymbol(layer.View(), layer.Index(), "Arial", style, number, size, color);
}

int32_t CreatePoint(TMapLayer& layer, double x, double y) {
  const TPointD point{x, y};
  // One vertex with type mask 1 << 1, that is 2; AddRoutePoint fills the fields only for a
  // returned id of 0 or more.
  return CreateObj(layer.View(), layer.Index(), &point, 1, 1 << kPointType);
}

// A negative count gives an empty list, and if the kernel fails to fill the ids the list is
// emptied instead of being returned full of zeros.
std::vector<int32_t> ObjectIds(PvMapView* view, int32_t index) {
  const int32_t count = GetAmountAllObjects(view, index);
  std::vector<int32_t> ids(static_cast<size_t>(std::max(count, 0)));
  if (!ids.empty() && !GetAllObjects(view, index, ids.data())) ids.clear();
  return ids;
}

}  // namespace

// Indices 0 to n-1 are sorted by caption, then two -1 breaks are inserted. With 10 districts,
// third is 3: the first break goes in at place 4, and the second at place 9 of the now 11 entries,
// so the columns hold 4, 4 and 2 names. With 2 districts, third is 0: the breaks go in at 1 and at
// min(3, 3), which is the end.
std::vector<TDistrictsMenuEntry> DistrictsMenuLayout(const std::vector<TDistrict>& districts) {
  std::vector<TDistrictsMenuEntry> entries;
  // No districts give no entries, not two lone breaks.
  if (districts.empty()) return entries;
  for (int i = 0; i < static_cast<int>(districts.size()); ++i) entries.push_back({i});
  // std::string compares its bytes as unsigned: Windows-1251 capitals sort before small letters.
  std::stable_sort(entries.begin(), entries.end(), [&](const TDistrictsMenuEntry& a, const TDistrictsMenuEntry& b) {
    return districts[static_cast<size_t>(a.district)].caption < districts[static_cast<size_t>(b.district)].caption;
  });
  const size_t third = districts.size() / 3;
  // A short list has fewer items than the second break's place: it goes last.
  for (const size_t place : {third + 1, third * 2 + 3})
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(std::min(place, entries.size())),
                   TDistrictsMenuEntry{-1});
  return entries;
}

void BuildDistrictsMenu(QMenu& menu, const std::vector<TDistrict>& districts) {
  const std::vector<TDistrictsMenuEntry> layout = DistrictsMenuLayout(districts);
  if (layout.empty()) return;
  // The names stand in a grid: each break starts a new column behind a bar
  // (a break with no name after it has no column to start).
  auto* grid = new QWidget;
  auto* columns = new QGridLayout(grid);
  columns->setContentsMargins(2, 2, 2, 2);
  columns->setSpacing(0);
  // Column counts grid columns with the bars included: names sit in columns 0, 2 and 4, and bars
  // in the odd columns between them.
  int column = 0;
  int row = 0;
  bool breakPending = false;
  for (const TDistrictsMenuEntry& entry : layout) {
    if (entry.district < 0) {
      breakPending = true;
      continue;
    }
    if (breakPending) {
      auto* bar = new QFrame;
      bar->setFrameShape(QFrame::VLine);
      bar->setFrameShadow(QFrame::Sunken);
      // A row span of -1 stretches the bar down through every row of the grid.
      columns->addWidget(bar, 0, ++column, -1, 1);
      ++column;
      row = 0;
      breakPending = false;
    }
    const TDistrict& district = districts[static_cast<size_t>(entry.district)];
    // Captions are Windows-1251 bytes and are converted for display; the menu is the action's
    // parent, so the action lasts as long as the menu.
    auto* item = new QAction(platform::FromCp1251(district.caption), &menu);
    item->setData(district.uiId);
    // A chosen name closes the menu and reaches its handlers as an item of it.
    QObject::connect(item, &QAction::triggered, &menu, [&menu, item] {
      menu.hide();
      emit menu.triggered(item);
    });
    auto* name = new QToolButton;
    name->setDefaultAction(item);
    name->setAutoRaise(true);
    name->setToolButtonStyle(Qt::ToolButtonTextOnly);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    columns->addWidget(name, row++, column);
  }
  // The whole grid is a single item of the menu; the widget action takes the grid as its default
  // widget.
  auto* names = new QWidgetAction(&menu);
  names->setDefaultWidget(grid);
  menu.addAction(names);
}

void BuildDistrictsMenuWhenShown(QMenu& menu, std::vector<TDistrict> districts) {
  // The single-shot connection is dropped after its first call, so the grid is built only once;
  // until then the lambda holds its own copy of the districts.
  if (districts.empty()) return;
  QObject::connect(
      &menu, &QMenu::aboutToShow, &menu,
      [&menu, districts = std::move(districts)] { BuildDistrictsMenu(menu, districts); }, Qt::SingleShotConnection);
}

TApplicationLayers::TApplicationLayers(PvMapView* view) : view_(view) {}

// Route, marker, districts.
TApplicationLayers::~TApplicationLayers() {
  route_.reset();
  marker_.reset();
  districts_.reset();
}

void TApplicationLayers::CreateRouteLayer() {
  // When Index is negative the styling is skipped, but route_ stays set, so the other route
  // methods still act on this layer.
  route_ = std::make_unique<TMapLayer>(view_, true, std::string(), kRouteLayerName);
  if (route_->Index() < 0) return;
  route_->SetParam(kParamInteraction, 0);
  SetFontSymbol(*route_, 0, 149, 24, 255);
  SetDrawPen(view_, route_->Index(), 0xFF0000, 2, 2);
  SetParams(*route_, {{kParamLabelsOn, 1},
                      {kParamLabelField, kCaptionField},
                      {kParamLabelPosition, 4},
                      {kParamLabelColour, 255},
                      {kParamLabelSize, 7},
                      {kParamLabelFontStyle, 512},
                      {kParamLabelGap, 7}});
}

void TApplicationLayers::CreateMarkerLayer() {
  marker_ = std::make_unique<TMapLayer>(view_, true, std::string(), kMarkerLayerName);
  if (marker_->Index() < 0) return;
  marker_->SetParam(kParamInteraction, 0);
  SetFontSymbol(*marker_, 0, 149, 24, 0x8000);
}

void TApplicationLayers::LoadDistricts(const TDistrictsTarget& target, TSpatiaLiteOpening opening) {
  // SQLite would make an empty database in the program folder for a missing one.
  if (!QFileInfo(target.databaseFile).isFile())
    throw EProgramError("No districts database \"" + target.databaseFile.toStdString() + '"');
  TSpatialDataProvider provider(target.databaseFile.toStdString(), std::move(opening));
  // An existing districts layer is reused rather than replaced.
  if (!districts_) districts_ = std::make_unique<TMapLayer>(view_, false, std::string(), kDistrictsLayerName);
  if (districts_->Index() < 0) throw EProgramError("The districts layer could not be created");
  districts_->SetParam(kParamInteraction, 0);
  // The EPSG code is compared as text. Only "28416" is read with the native SRID; any other code
  // reads the table as 4326 and reprojects the layer from geographic to the target's projection
  // kind.
  if (target.epsg != kDistrictsNativeEpsg) {
    provider.LoadTable(kDistrictsTable, *districts_, false, kGeographicSrid);
    ReprojectLayer(pkGeographic, target.projKind, view_, districts_->Index());
  } else {
    provider.LoadTable(kDistrictsTable, *districts_, false, kNativeSrid);
  }
  SetParams(*districts_, {{kParamVisible, 1},
                          {kParamStyleMode, 1},
                          {kParamPenColour, 13062653},
                          {kParamPenWidth, 4},
                          {kParamPenPattern, 0x40000002},
                          {kParamLineBlending, 255},
                          {kParamBrushPattern, 1},
                          {kParamLabelsOn, 1},
                          {kParamLabelField, kCaptionField}});
  // The font name is a string parameter, so it cannot go in the numeric lists that SetParams
  // takes.
  districts_->SetParam(kParamLabelFontName, kDistrictLabelFont);
  SetParams(*districts_, {{kParamLabelColour, 255},
                          {kParamLabelSize, 12},
                          {kParamLabelFontStyle, 513},
                          {kParamLabelScaleMin, target.labelScaleMin},
                          {kParamLabelScaleMax, target.labelScaleMax}});
  // Every district starts hidden until ShowAllDistricts or ShowDistrictObjects reveals them.
  districts_->SetAllVisible(false);
  CasheUI(view_, districts_->Index(), -1);
}

std::vector<TDistrict> TApplicationLayers::Districts() const {
  std::vector<TDistrict> districts;
  if (!districts_) return districts;
  const int32_t index = districts_->Index();
  // Each caption comes from field 1 and each id from the object's kernel user id, in the order
  // GetAllObjects gives them.
  for (const int32_t id : ObjectIds(view_, index))
    districts.push_back({districts_->GetFieldValue(kCaptionField, id), districts_->GetObjectUI(id)});
  return districts;
}

void TApplicationLayers::ShowAllDistricts() {
  if (districts_) districts_->SetAllVisible(true);
}

int32_t TApplicationLayers::ShowDistrictObjects(int32_t uiId) {
  if (!districts_) return -1;
  // For uiId 0 every district stays hidden; ShowDistrict then fits the view to the whole layer.
  districts_->SetAllVisible(false);
  if (uiId != 0) districts_->SetVisibleByUI(uiId, true);
  return districts_->Index();
}

void TApplicationLayers::ClearRoute() {
  if (!route_) return;
  route_->DeleteAllObjects();
  FullReDraw(view_);
}

void TApplicationLayers::ClearMarker() {
  if (!marker_) return;
  marker_->DeleteAllObjects();
  FullReDraw(view_);
}

void TApplicationLayers::AddRoutePoint(int32_t pointNo, double x, double y) {
  if (!route_) return;
  // Objects whose user id is pointNo are removed first. The new point gets the number as text in
  // field 0 and its label in field 1, the field the layer labels with.
  route_->DeleteObjectsByUI(pointNo);
  const int32_t id = CreatePoint(*route_, x, y);
  if (id >= 0) {
    route_->SetFieldValue(0, id, std::to_string(pointNo));
    // Point 1 is labelled as the start and any other number as the end; the text is stored in
    // Windows-1251.
    route_->SetFieldValue(1, id, platform::ToCp1251(pointNo == 1 ? QStringLiteral("от") : QStringLiteral("до")));
  }
  FullReDraw(view_);
}

void TApplicationLayers::PutMarker(double x, double y) {
  if (!marker_) return;
  // Markers pile up, since nothing is removed here; only ClearMarker empties the layer.
  CreatePoint(*marker_, x, y);
  FullReDraw(view_);
}

void ShowDistrict(TMap& map, TApplicationLayers& layers, int32_t uiId) {
  try {
    const int32_t index = layers.ShowDistrictObjects(uiId);
    // -1 means there is no districts layer, so the view is left as it is.
    if (index < 0) return;
    if (uiId == 0) {
      map.FitLayer(index);
      return;
    }
    map.ShowObjectByUI(index, uiId, 0, false);
  } catch (...) {
  }
}

void ServicePointToMap(const TMap& map, double& x, double& y) {
  // Map folders (ids above 1000) are shown in their own projection kind.
  constexpr int kFirstFolderMapId = 1001;
  const TpvWMS* webMap = map.WebMap();
  if (webMap && webMap->MapId() >= kFirstFolderMapId) ConvertCoords(pkGaussKrueger, webMap->ProjKind(), x, y);
}

void ShowSearchResult(TMap& map, TApplicationLayers& layers, TSearchBox box, TSearchResultView view) {
  // Both corners are converted before the centre is taken, so the centre is in map units.
  ServicePointToMap(map, box.xmin, box.ymin);
  ServicePointToMap(map, box.xmax, box.ymax);
  const double x = (box.xmin + box.xmax) / 2;
  const double y = (box.ymin + box.ymax) / 2;
  switch (view) {
    case TSearchResultView::Centre:
      map.SetView(map.Level(), false, x, y);
      break;
    case TSearchResultView::Box:
      map.FitRect(-1, box.xmin, box.ymin, box.xmax, box.ymax);
      break;
    case TSearchResultView::Around:
      map.FitRect(-1, box.xmin, box.ymin, box.xmax, box.ymax);
      // Around first fits the box, then sets the centre two levels lower but not below 0: a fit
      // that lands on level 7 ends at level 5, and one on level 1 ends at 0.
      map.SetView(std::max(map.Level() - 2, 0), false, x, y);
      break;
  }
  // The marker is added in every view mode, after the view has moved.
  layers.PutMarker(x, y);
}

}  // namespace pv
