#pragma once
// The map windows of one host panel: their layout, the lookup of a window by
// its kernel view for the event callback, the distance tool and mouse mode of
// all of them, and the handlers through which their events reach the program.
#include "polvex.h"

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pv {

class TMap;

// A hint that a provider gives for a map point: its lines, and where it shows
// in the window's pixels (-1, -1: at the pointer).
struct TMapHint {
  QStringList texts;
  QPoint position{-1, -1};
};

class TMapsManager {
 public:
  using MapEvent = std::function<void(TMap* map, intptr_t param)>;

  explicit TMapsManager(QWidget* panel);
  // Frees every window still in the list: the manager owns its windows.
  ~TMapsManager();
  TMapsManager(const TMapsManager&) = delete;
  TMapsManager& operator=(const TMapsManager&) = delete;

  // Takes the window over, appends it, lays all windows out and takes the
  // window's close. Returns the window, which others may point to.
  TMap* Add(std::unique_ptr<TMap> map);
  // Takes the window out of the list and hands it back; null for a window
  // that is not in the list.
  std::unique_ptr<TMap> Remove(TMap* map);
  int Count() const { return static_cast<int>(maps_.size()); }
  // Throws EProgramError for an index outside the list.
  TMap* Map(int index) const;
  int IndexOf(const TMap* map) const;
  // The first window showing the view; null for none.
  TMap* FindByView(const PvMapView* view) const;

  void Relayout();
  void SetMeasuring(bool on);
  bool Measuring() const { return measuring_; }
  void SetModeAll(uint8_t mode);
  // In the information mode with the tile layer current: when exactly one
  // tile is selected, asks the window's feature-information source about the
  // pointer's place in that tile and hands the answer to OnFeatureInfo.
  void FeatureInfo(TMap* map);

  // Handlers; each is called only when set.
  std::function<void(TMap* map)> OnMapClosed;
  MapEvent OnObjectCreated;        // EV_OBJECT_CREATED
  MapEvent OnObjectChanged;        // EV_OBJECT_CHANGED
  MapEvent OnSelectionChanged;     // EV_SELECTION_CHANGED
  MapEvent OnScaleChanged;         // EV_SCALE_CHANGED
  MapEvent OnMapDrawn;             // EV_MAP_DRAWN
  MapEvent OnCurrentLayerChanged;  // EV_CURRENT_LAYER_CHANGED
  MapEvent OnNodeEdit;             // EV_NODE_EDIT
  MapEvent OnMeasure;              // EV_MEASURE_LENGTH
  std::function<void(int mapIndex)> OnLevelChanged;
  // Longitude and latitude of a left click in place in the select mode or a
  // new window's select-or-pan mode.
  std::function<void(double lon, double lat)> OnMapPoint;
  // The lines of a feature-information answer.
  std::function<void(const QStringList& lines)> OnFeatureInfo;
  // The hint for the map point (map units) under the resting pointer of a
  // window; true when one is to be shown.
  std::function<bool(int mapIndex, double x, double y, TMapHint& hint)> OnGetHint;
  // Fills the list a click hands to the window's OnMapClick: the window, the
  // list, the clicked point in map units and in window pixels.
  std::function<void(int mapIndex, QStringList& list, double x, double y, QPoint click)> OnGetPopupList;

 private:
  void MapClosed(TMap* map);

  std::vector<std::unique_ptr<TMap>> maps_;
  QPointer<QWidget> panel_;
  bool measuring_ = false;
};

// The program's manager, on the main window's map panel.
extern TMapsManager* MapsManager;

// The program's event procedure, registered with the view of every map
// window: finds the window among the manager's and hands the event on when
// the window is ready; other events are dropped.
void MapEventCallback(PvMapView* view, int32_t code, intptr_t param);

}  // namespace pv
