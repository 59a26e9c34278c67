// Clicks on a map window and the distance tool's texts.
#include "app/map_window.h"
#include "app/map_window_manager.h"
#include "webmap/catalog/map_params.h"
#include "webmap/converters.h"
#include "webmap/projection/coord_convert.h"
#include "webmap/projection/geodesic.h"

namespace pv {

namespace {
// Projection kinds as ConvertCoords and ProjKind number them.
constexpr int kDegreesKind = 3;
constexpr int kGaussKrugerKind = 4;
constexpr int kModeInfo = 5;
constexpr int kDoubleClickButton = 255;
}  // namespace

// Measuring belongs to the manager, so a window without one never measures.
bool TMap::DistanceToolOn() const { return manager_ && manager_->Measuring(); }

// A release where the press was counts as a plain click for OnMapClick. Gauss–Krüger maps are
// skipped here, since their length comes from the kernel. A last point of exactly 0,0 means none
// yet, so the first click only records the start.
void TMap::pbMapClick() {
  if (OnMapClick && lastPos_ == pressPos_) FireMapClick();
  // Each click of the distance tool adds the leg from the last point.
  if (!DistanceToolOn() || !entry_ || entry_->ProjKind() == kGaussKrugerKind) return;
  double lon = 0, lat = 0;
  WindowToMapXY(view_, &lon, &lat, pressPos_.x(), pressPos_.y());
  ConvertCoords(entry_->ProjKind(), kDegreesKind, lon, lat);
  if (LastLon != 0 || LastLat != 0) Distance += GeodesicDistance(LastLon, LastLat, lon, lat);
  LastLon = lon;
  LastLat = lat;
}

void TMap::pbMapDblClick() {
  lastButton_ = kDoubleClickButton;
  FireMapClick();
}

void TMap::FireMapClick() {
  // Nothing fires while measuring or in info mode, and popup is passed empty.
  if (!OnMapClick || DistanceToolOn() || MouseMode() == kModeInfo) return;
  double x = 0, y = 0;
  WindowToMapXY(view_, &x, &y, pressPos_.x(), pressPos_.y());
  QStringList popup;
  OnMapClick(this, pressPos_.x(), popup, lastButton_, pressPos_.y(), x, y);
}

// Texts are in kilometres; any exception keeps the previous texts. For example, a Distance of 12
// 500 m plus a 2 300 m leg gives a total of 14.8 and a part of 2.3.
void TMap::UpdateDistanceText(double length) {
  if (!entry_) return;
  try {
    double total = 0, part = 0;
    if (entry_->ProjKind() == kGaussKrugerKind) {
      // Metres: the kernel's length of the line being drawn.
      part = length / 1000;
      total = part;
    } else {
      double lon = 0, lat = 0;
      WindowToMapXY(view_, &lon, &lat, lastPos_.x(), lastPos_.y());
      ConvertCoords(entry_->ProjKind(), kDegreesKind, lon, lat);
      if (LastLon != 0 || LastLat != 0) part = GeodesicDistance(LastLon, LastLat, lon, lat) / 1000;
      total = Distance / 1000 + part;
    }
    TotalText = QStringLiteral("Всего: ") + QString::fromStdString(FormatGroupedNumber(total)) + QStringLiteral(" км");
    PartText = QStringLiteral("Часть: ") + QString::fromStdString(FormatGroupedNumber(part)) + QStringLiteral(" км");
  } catch (...) {
  }
}

}  // namespace pv
