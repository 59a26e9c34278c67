// Levels, zooms, fits and tile refreshes of a map window.
#include "app/map_window/map_window.h"
#include "app/startup/after_first_paint.h"
#include "app/map_window/map_window_levels.h"
#include "platform/window_messages.h"
#include "webmap/catalog/map_params.h"
#include "webmap/settings/globals.h"
#include "webmap/tiles/wms_layer.h"

#include <algorithm>
#include <utility>

namespace pv {

namespace {

constexpr unsigned kLevelMessage = platform::WM_USER + 75;
constexpr std::uintptr_t kCurrentLevel = static_cast<std::uintptr_t>(-2);

// A target of None is skipped, so a status or level window that was never set gets no message.
void SendLevel(platform::WindowHandle target, int level) {
  if (target != platform::WindowHandle::None)
    platform::SendNotifyMessage(target, kLevelMessage, kCurrentLevel, level);
}

}  // namespace

// Does nothing until a map is switched in or while tiles are held. The level window always gets
// the level and the status window gets it only with NotifyStatus. While downloads are held,
// downloadsDue_ records the owed request instead of asking the layer.
void TMap::RefreshTiles() {
  if (!ready_ || tilesHeld_) return;
  if (NotifyStatus) SendLevel(StatusWnd, level_);
  SendLevel(LevelWnd, level_);
  EndReload();
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GetMapRect(view_, &xmin, &ymin, &xmax, &ymax);
  emit TilesWanted(level_, xmin, ymin, xmax, ymax);
  if (downloadsHeld_)
    downloadsDue_ = true;
  else if (wms_)
    wms_->UpdateView(xmin, ymin, xmax, ymax);
}

// Until the map's first paint, RefreshTiles only marks a request as owed. The callback then asks
// for the rectangle visible at that moment, and only if a map is ready.
void TMap::HoldDownloadsUntilPainted() {
  downloadsHeld_ = true;
  RunAfterFirstPaint(*pbMap_, [this] {
    downloadsHeld_ = false;
    if (!std::exchange(downloadsDue_, false) || !ready_ || !wms_) return;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    GetMapRect(view_, &xmin, &ymin, &xmax, &ymax);
    wms_->UpdateView(xmin, ymin, xmax, ymax);
  });
}

// If the layer was reading from its cache, reading is switched off and reload_ records that. All
// tiles are then dropped and the view requested again.
void TMap::Reload() {
  if (!ready_ || !wms_) return;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GetMapRect(view_, &xmin, &ymin, &xmax, &ymax);
  if (wms_->ReadFromCache()) {
    reload_ = true;
    wms_->SetReadFromCache(false);
  }
  wms_->ClearTiles();
  wms_->UpdateView(xmin, ymin, xmax, ymax);
}

// Does nothing with no resolutions. Otherwise it writes the snapped level's exact resolution back,
// so the scale sits on a tile level before tiles are asked for.
void TMap::SnapScale(int step) {
  if (resolutions_.empty()) return;
  ReadParam();
  EndReload();
  const int level = SnapLevel(resolutions_, param_.Scale, step);
  param_.Scale = Resolution(level);
  WriteParam();
  SetLevel(level);
  RefreshTiles();
}

// For example, level 22 with maxLevel_ 19 becomes 19, and a negative minLevel_ counts as 0. The
// std::max keeps each centre bound's upper limit at least its lower one, as std::clamp requires.
void TMap::SetView(int level, bool clamp, double x, double y) {
  tUpdateMap_.stop();
  if (resolutions_.empty()) return;
  level = std::clamp(level, std::max(minLevel_, 0), maxLevel_);
  ReadParam();
  if (clamp && entry_ && entry_->HasViewExtent()) {
    x = std::clamp(x, entry_->viewXmin, std::max(entry_->viewXmin, entry_->viewXmax));
    y = std::clamp(y, entry_->viewYmin, std::max(entry_->viewYmin, entry_->viewYmax));
  }
  param_.CenterX = x;
  param_.CenterY = y;
  param_.Scale = Resolution(level);
  WithoutScrollSnap([&] {
    WriteParam();
    SetLevel(level);
    FullReDraw(view_);
  });
  RefreshTiles();
}

// Moves only the centre: no level change, redraw or tile request follows.
void TMap::SetCenter(double x, double y) {
  ReadParam();
  param_.CenterX = x;
  param_.CenterY = y;
  WriteParam();
}

// The view zooms by multiplier_ around the window centre, so scale and level stay in step; at
// maxLevel_ nothing happens.
void TMap::ZoomInStep() {
  if (level_ >= maxLevel_) return;
  WithoutScrollSnap([&] {
    ZoomIn(view_, width() / 2, height() / 2, multiplier_);
    SetLevel(level_ + 1);
    RefreshTiles();
  });
}

// Undoes one ZoomInStep with the inverse factor; at minLevel_ nothing happens.
void TMap::ZoomOutStep() {
  if (level_ <= minLevel_) return;
  WithoutScrollSnap([&] {
    ZoomIn(view_, width() / 2, height() / 2, 1.0 / multiplier_);
    SetLevel(level_ - 1);
    RefreshTiles();
  });
}

void TMap::FitAll() {
  WithoutScrollSnap([&] {
    FixupLayers(view_);
    SnapScale(-1);
    FullReDraw(view_);
  });
}

void TMap::FitRect(int step, double xmin, double ymin, double xmax, double ymax) {
  WithoutScrollSnap([&] {
    FixupScope(view_, xmin, ymin, xmax, ymax);
    SnapScale(step);
    FullReDraw(view_);
  });
}

// The extent is recalculated and redrawn before the layer is fitted, and the scale is snapped
// last.
void TMap::FitLayer(int32_t layerIndex) {
  WithoutScrollSnap([&] {
    ReCalcLayExtent(view_, layerIndex);
    FullReDraw(view_);
    FixupLayer(view_, layerIndex);
    SnapScale(-1);
  });
}

// A negative id leaves the view as it was. The object is selected so its layer can be fitted, and
// without keepSelection that selection is cleared before the snap.
void TMap::ShowObjectByUI(int32_t layerIndex, int32_t uiId, int step, bool keepSelection) {
  const int32_t id = GetIdObjByUI(view_, layerIndex, uiId);
  if (id < 0) return;
  WithoutScrollSnap([&] {
    SetSelectObj(view_, layerIndex, id, -1);
    FixupSelObjLayer(view_, layerIndex);
    if (!keepSelection) ClearLaySelection(view_, layerIndex);
    SnapScale(step);
    FullReDraw(view_);
  });
}

// Falls back to fitting all layers when the map has no view extent.
void TMap::FitView() {
  if (entry_ && entry_->HasViewExtent())
    FitRect(-1, entry_->viewXmin, entry_->viewYmin, entry_->viewXmax, entry_->viewYmax);
  else
    FitAll();
}

}  // namespace pv
