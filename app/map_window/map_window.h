#pragma once
// A borderless window showing one kernel map view. The kernel draws on the
// paint box; the window keeps the view's options, one kernel scale per tile
// level, snaps the kernel's own zooms onto those levels and hands the
// kernel's events to the map-window manager.
#include "polvex.h"

#include <QString>
#include <QStringList>
#include <QCursor>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pv {

class TMapLayer;
class TMapParams;
class TMapsManager;
class TpvWMS;

// The surface the kernel draws on. Its own paint event runs after the
// kernel has put the map on it and draws the window's labels over the map.
class TMapPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TMapPaintBox(QWidget* parent);

  void SetLabels(const QStringList* labels, const bool* visible) {
    labels_ = labels;
    labelsVisible_ = visible;
  }

 signals:
  void Pressed(QMouseEvent* event);
  void Moved(QMouseEvent* event);
  void Released(QMouseEvent* event);
  void DoubleClicked(QMouseEvent* event);
  void Entered();
  void Left();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  const QStringList* labels_ = nullptr;
  const bool* labelsVisible_ = nullptr;
};

class TMap : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kUpdateMapInterval = 150;       // ms after a resize
  static constexpr int kUpdateMapOnScrollInterval = 250;  // ms after the last scale change
  static constexpr int kMapHintInterval = 200;         // ms the pointer rests before a hint is asked for

  explicit TMap(QWidget* parent = nullptr);
  // Frees the layers, then the kernel view.
  ~TMap() override;

  // Creates the kernel view on the paint box and sets its options; throws
  // EProgramError when the kernel gives no view.
  void InitMapView();
  // The tile layer (a new one for -1, else the existing layer emptied) with
  // its label look, the tiled web-map layer over it with its download
  // threads and tile cache, then levels, fixed extent and scale limits from
  // its current map; then the window is ready. The multiplier must be
  // positive; throws EProgramError otherwise.
  void SetupWebMap(const QString& cacheFileName, int32_t tileLayerId, int threadCount, double multiplier);
  // The same over a catalogue entry without tiles to load: levels and view
  // only, for windows that show the program's own layers.
  void SetupWebMap(const TMapParams& entry, int32_t tileLayerId, double multiplier);

  PvMapView* View() const { return view_; }
  bool Ready() const { return ready_; }
  int Level() const { return level_; }
  int MinLevel() const { return minLevel_; }
  int MaxLevel() const { return maxLevel_; }
  double Multiplier() const { return multiplier_; }
  // The scale of a level; throws EProgramError outside the list.
  double Resolution(int level) const;
  const std::vector<double>& Resolutions() const { return resolutions_; }
  TMapLayer* TileLayer() const { return tileLayer_.get(); }
  TpvWMS* WebMap() const { return wms_.get(); }
  // The projection kind of the map shown; 0 before the window is set up.
  int ProjKind() const;
  TMapLayer* DistanceLayer() const { return distanceLayer_.get(); }
  TMapPaintBox* PaintBox() const { return pbMap_; }
  uint8_t MouseMode();

  // Brings the kernel scale onto a tile level (see SnapLevel) and refreshes.
  void SnapScale(int step);
  // Level (clamped to the usable ones) with the point at the centre; with
  // clamp the centre is kept inside the entry's view extent when it has one.
  void SetView(int level, bool clamp, double x, double y);
  void SetCenter(double x, double y);
  // The view centre in degrees and the current level.
  void GetCenter(double& longitude, double& latitude, int& level);
  // The current base map's GUID; empty before the web map is set up.
  std::string CurrentMapGUID() const;
  // The inverse of GetCenter: the point in degrees at the centre at that level
  // (not clamped), which starts a tile refresh.
  void ShowPosition(double longitude, double latitude, int level);
  // Switches the base map; nothing for the current one. When the tiled layer
  // refuses the map the window still follows the map it keeps, stays not
  // ready, and the error goes on to the caller.
  void SwitchMap(int mapId);
  void ZoomInStep();
  void ZoomOutStep();
  void FitAll();
  void FitRect(int step, double xmin, double ymin, double xmax, double ymax);
  void FitLayer(int32_t layerIndex);
  // Selects the object of that user id, centres the view on it, snaps the
  // scale by step and redraws; the selection is cleared again unless kept.
  // Nothing for an unknown user id.
  void ShowObjectByUI(int32_t layerIndex, int32_t uiId, int step, bool keepSelection);
  void FitView();
  // Announces the level and plans the tiles of the visible rectangle; nothing
  // while the tiles are held.
  void RefreshTiles();
  // Held, the window's moves plan no tiles until a refresh after the release
  // (a start-up switch waits for the saved position to be shown).
  void HoldTiles(bool held) { tilesHeld_ = held; }
  // The tiled layer plans and fetches nothing until the paint box's first
  // paint: the last refresh asked for before then runs right after it, for
  // the rectangle shown then. The refreshes still announce their level.
  void HoldDownloadsUntilPainted();
  // Fetches every visible tile again; later refreshes read the cache again.
  void Reload();

  void CreateDistanceLayer();
  void ClearDistance();
  void SetLabelsVisible(bool on);
  void AddLabel(const QString& text);
  // The close button's panel and the right and bottom frame lines; a window
  // that fills its host alone goes without them.
  void SetFrameVisible(bool visible);

  // The texts of the distance tool for the length of the line being drawn.
  void UpdateDistanceText(double length);

  // The kernel's event, after the callback found this window.
  void HandleKernelEvent(int32_t code, intptr_t param);

  // Set by the manager.
  void SetManager(TMapsManager* manager) { manager_ = manager; }
  std::function<void(TMap*)> OnClose;
  // The map point under the pointer while it is inside the map's extent.
  std::function<void(double x, double y)> OnMapMouseMove;
  // A click on the map: the window, the press position, the popup list to
  // fill, the button (0 left, 1 right, 2 middle, 255 double click) and the
  // pressed point in map units.
  std::function<void(TMap* map, int x, QStringList& popup, int button, int y, double mapX, double mapY)> OnMapClick;
  // The source of feature information about the tile under the pointer:
  // gets the pointer's position inside the tile's box and the box's size in
  // window pixels, gives the lines of the answer (none: nothing to show).
  std::function<std::optional<QStringList>(int i, int j, int width, int height)> FeatureInfoSource;
  // From the tiled layer.
  std::function<void()> OnLoadingStarted;
  std::function<void()> OnAllLoaded;
  std::function<void(const QString& text)> OnError;
  // The tile source stopped answering ("scheme://host:port") or answers again (empty).
  std::function<void(const QString& source)> OnSourceState;

  bool FocusOnEnter = false;
  // The distance modes show the distance cursor (else the select cursor).
  bool DistanceCursor = false;
  // The cursor of the view's mouse mode on the map (see CursorNumberOfMode).
  void UpdateCursor();
  bool DistanceBox = true;
  bool ClearOnMeasure = false;
  QString TotalText;
  QString PartText;
  double Distance = 0;
  double LastLon = 0, LastLat = 0;

 signals:
  // The tiles of the level that cover the visible rectangle (map units) are wanted.
  void TilesWanted(int level, double xmin, double ymin, double xmax, double ymax);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void pbMapMouseDown(QMouseEvent* event);
  void pbMapMouseMove(QMouseEvent* event);
  void pbMapMouseUp(QMouseEvent* event);
  void pbMapMouseEnter();
  void pbMapMouseLeave();
  void pbMapClick();
  void pbMapDblClick();
  void bCloseClick();
  void FireMapClick();
  // The hint of the manager's provider for the point under the resting pointer.
  void tMapHintTimer();
  void RestartHintTimer();
  void ResetHint();
  void BuildFrame();
  void PlaceClosePanel();
  bool DistanceToolOn() const;
  void ReadParam();
  void WriteParam();
  // Runs a kernel operation of the window's own with scroll snapping off.
  void WithoutScrollSnap(const std::function<void()>& operation);
  void SetupTileLayer(int32_t tileLayerId);
  void SetupLevels(const TMapParams& entry, double multiplier, double xmin, double ymin, double xmax, double ymax);
  void SetLevel(int level);
  void SetLevelRange(const TMapParams& entry);
  // Reading from the cache comes back on after a reload.
  void EndReload();

  QWidget* pMap_;
  TMapPaintBox* pbMap_;
  QWidget* iLogo_;
  QWidget* pClose_;
  QWidget* pRight_;
  QWidget* pBotttom_;
  QTimer tUpdateMap_;
  QTimer tUpdateMapOnScroll_;
  QTimer tMapHint_;
  // Where the pointer rested when the hint now shown was asked for.
  QPoint hintPos_{-1, -1};
  bool hintShown_ = false;

  bool dragging_ = false;
  bool ready_ = false;
  bool scrollSnap_ = true;
  bool reload_ = false;
  bool tilesHeld_ = false;
  bool downloadsHeld_ = false;
  bool downloadsDue_ = false;
  TMapViewParam param_{};
  PvMapView* view_ = nullptr;
  std::vector<double> resolutions_;
  double multiplier_ = 2;
  int level_ = 0;
  int minLevel_ = 0;
  int maxLevel_ = -1;
  const TMapParams* entry_ = nullptr;
  QPoint lastPos_{-1, -1};
  QPoint pressPos_{-1, -1};
  int lastButton_ = 0;
  QCursor savedCursor_;
  std::unique_ptr<TpvWMS> wms_;
  std::unique_ptr<TMapLayer> distanceLayer_;
  std::unique_ptr<TMapLayer> tileLayer_;
  bool labelsVisible_ = false;
  QStringList labels_;
  TMapsManager* manager_ = nullptr;
};

}  // namespace pv
