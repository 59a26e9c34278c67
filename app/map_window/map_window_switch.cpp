// Switching the base map of a map window and reading its centre.
#include "app/map_window/map_window.h"
#include "app/map_window/map_window_levels.h"
#include "webmap/catalog/map_params.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/catalog/script_map_entry.h"
#include "webmap/layer/map_layer.h"
#include "webmap/projection/coord_convert.h"
#include "webmap/projection/projection_kinds.h"
#include "webmap/projection/reproject_layers.h"
#include "webmap/tiles/wms_layer.h"

#include <algorithm>
#include <exception>

namespace pv {
namespace {

// A map folder's script is compiled once on the window's thread as well, so
// that the switch itself reports one that does not compile (the download
// threads would only fail tile by tile).
void CheckMapScript(TMapParams& map) {
  if (map.Id < kFirstMapFolderId || map.ScriptText.empty()) return;
  TScriptSupport script(MakeCornerProjection());
  CompileMapScript(script, map);
}

}  // namespace

void TMap::GetCenter(double& longitude, double& latitude, int& level) {
  ReadParam();
  longitude = param_.CenterX;
  latitude = param_.CenterY;
  if (entry_) ConvertCoords(entry_->ProjKind(), pkGeographic, longitude, latitude);
  level = level_;
}

std::string TMap::CurrentMapGUID() const { return entry_ ? entry_->GUID : std::string(); }

void TMap::ShowPosition(double longitude, double latitude, int level) {
  if (entry_) ConvertCoords(pkGeographic, entry_->ProjKind(), longitude, latitude);
  SetView(level, false, longitude, latitude);
}

void TMap::SwitchMap(int mapId) {
  if (!wms_ || mapId == wms_->MapId()) return;
  ready_ = false;
  int level = level_;
  wms_->StopLoading();
  wms_->ClearTiles();
  const int oldKind = wms_->ProjKind();
  const int oldColumns = wms_->Grid().n0x;

  std::exception_ptr failure;
  try {
    wms_->SetMapId(mapId);
    CheckMapScript(*wms_->CurrentMap());
  } catch (...) {
    failure = std::current_exception();
  }

  // The window follows whatever map the tiled layer now holds.
  const TMapParams& entry = *wms_->CurrentMap();
  SetLevelRange(entry);
  const TTileGrid& grid = wms_->Grid();
  ReadParam();
  param_.FixedXMin = grid.xmin;
  param_.FixedYMin = grid.ymin;
  param_.FixedXMax = grid.xmax;
  param_.FixedYMax = grid.ymax;
  param_.WheelDivisor = 120;
  param_.ScaleMin = Resolution(std::clamp(minLevel_, 0, maxLevel_));
  param_.ScaleMax = Resolution(maxLevel_);
  WriteParam();
  if (!failure) ready_ = true;
  tileLayer_->DeleteAllObjects();

  double x = param_.CenterX;
  double y = param_.CenterY;
  const int newKind = wms_->ProjKind();
  if (newKind != oldKind) {
    ReprojectLayers(oldKind, newKind, view_, tileLayer_->LayerId());
    ConvertCoords(oldKind, newKind, x, y);
  }

  level = SwitchedLevel(level, oldKind, newKind, oldColumns, grid.n0x);
  level = std::clamp(level, std::max(minLevel_, 0), maxLevel_);

  if (x < entry.Xmin || x > entry.Xmax || y < entry.Ymin || y > entry.Ymax)
    FitView();
  else
    SetView(level, true, x, y);

  // The old map's attribution and logo go with it.
  labels_.clear();
  iLogo_->hide();
  pbMap_->update();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace pv
