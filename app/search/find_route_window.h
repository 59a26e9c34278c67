#pragma once
// The route search window "Поиск маршрута": a start and an end picked on the
// main map (their coordinates, and the address the search client finds at
// each), a route asked for between them, its length and its lines on the
// route layer.
#include "app/search/search_window.h"
#include "webmap/web/search_results.h"

#include <QPointer>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace pv {

class TApplicationLayers;
class TMap;
class TMapsManager;

class TfrFindRouteTC : public TSearchWindow {
  Q_OBJECT
 public:
  // The manager reports map clicks; the map and its layers show the points
  // and the route. The layers may be null.
  TfrFindRouteTC(TSearchWebTool& tool, TMapsManager& manager, TMap* map, TApplicationLayers* layers,
                 QWidget* parent);
  ~TfrFindRouteTC() override;

  QToolButton* bMapFrom = nullptr;
  QToolButton* bMapTo = nullptr;
  QLineEdit* efrom = nullptr;  // hidden: "lon,lat" of the start
  QLineEdit* eto = nullptr;    // hidden: "lon,lat" of the end
  QLineEdit* efromtext = nullptr;
  QLineEdit* etotext = nullptr;
  QPushButton* bbSearchRoute = nullptr;
  QToolButton* bClear = nullptr;
  QLabel* lDist = nullptr;

  // A left click on the map while a pick button is down.
  void MapPoint(double longitude, double latitude);

 protected:
  void SearchFailed() override;
  void showEvent(QShowEvent* event) override;

 private:
  enum End { kNoEnd = -1, kStart = 0, kFinish = 1 };
  void BoxesChanged();
  void EnterPressed();
  void MapButtonToggled(End end, bool down);
  void bbSearchRouteClick();
  void bClearClick();
  void ShowRouteResult(std::unique_ptr<TRouteSearchResult> route);
  void ShowPointAddress(std::unique_ptr<TSearchResult> result);
  void ReleasePointHandler();
  QToolButton* MapButton(End end) const { return end == kStart ? bMapFrom : bMapTo; }
  QLineEdit* CoordinateBox(End end) const { return end == kStart ? efrom : eto; }
  QLineEdit* AddressBox(End end) const { return end == kStart ? efromtext : etotext; }

  TMapsManager& manager_;
  QPointer<TMap> map_;
  TApplicationLayers* layers_;
  bool pointHandlerSet_ = false;
  End pointEnd_ = kNoEnd;  // the end a point search answers for
};

}  // namespace pv
