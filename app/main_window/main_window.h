#pragma once
// The main window. Making it ready (FormCreate) runs the program's start-up;
// closing it stops the program's services; destroying it writes the settings
// back and frees what the start-up made, each step on its own.
#include "platform/window_messages.h"
#include "webmap/cache/cache_file.h"
#include "webmap/spatialite/spatial_data_provider.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <array>
#include <filesystem>
#include <future>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;

namespace pv {

class TApplicationLayers;
class TCommandChannel;
class TDM;
class TIgnorScripsList;
class TMap;
class TMapsManager;
class TMetaDataWebTool;
class TParams;
class TSkinManager;
class TStatusBar;
class TfrFindRouteTC;
class TfrFindStreet;
class TfrRule;
class TfrmStart;
class TfrmStatus;
class TfrmCachePreLoad;
class TSearchWebTool;

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr QSize kMinimumSize{750, 400};
  // The size a first start asks for; the top panel may widen it, the screen
  // narrows it (first_window_geometry.h).
  static constexpr QSize kFirstSize{1000, 700};

  // The channel of later starts and the splash window may be null.
  TfrmMain(TCommandChannel* commandChannel, TfrmStart* splash);
  ~TfrmMain() override;

  // Start-up with the command line's parameters (without the program's
  // name), then the version in the caption.
  void FormCreate(const QStringList& parameters);
  // Writes the text into the last status cell and the splash window, then
  // lets pending window messages run. The cell keeps the last keptTail
  // characters in view (a path).
  void SetStatus(const QString& text, int keptTail = 0);

  platform::WindowHandle Handle() const { return handle_; }
  bool Started() const { return FStarted; }
  bool ProjLoaded() const { return FProjLoaded; }
  TStatusBar* StatusBar() const { return sbMain; }
  TMap* MainMap() const;
  // The districts, route and marker layers; null before the start-up made them.
  TApplicationLayers* AppLayers() const { return appLayers_.get(); }
  // The tile engine's status window; null outside the administrator mode.
  TfrmStatus* StatusWindow() const { return statusWindow_.get(); }
  // The cache pre-load dialog; null before its first use.
  TfrmCachePreLoad* CachePreLoadWindow() const { return cachePreLoad_.get(); }
  QMenu* DistrictsMenu() const { return pmRayons; }
  QToolButton* DistrictsButton() const { return bRayons; }
  // The menu items and the level box that only the administrator mode shows.
  bool AdminItemsVisible() const;
  // Switches the main map to another catalogue entry; nothing for the
  // current one or while a switch runs.
  void SelectMap(int mapId);
  // The header-update item and the update-mode cell for the current map.
  void UpdateHeaderAction();
  // The tool command of the tag (0 select ... 8 reload); null outside.
  QAction* ToolAction(int tag) const;
  // The search windows; null while closed.
  TfrFindStreet* FindStreetWindow() const;
  TfrFindRouteTC* FindRouteWindow() const;
  // Forget the channel (it is closed before the window goes away).
  void DetachCommandChannel() { commandChannel_ = nullptr; }

 signals:
  // Every text that SetStatus shows, in order.
  void StatusShown(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildPanels();
  // The start-up, step by step.
  void StartUp(const QStringList& parameters);
  void ApplyAdminSwitch(const QStringList& parameters);
  void LoadSettings();
  // The districts database the settings name, as a file path.
  QString DistrictsDatabaseFile() const;
  void ApplySkin();
  // False when PROJ is missing (the program then ends) or an end was asked for.
  bool CheckProj(const std::filesystem::path& mapsFolder);
  // The message that PROJ cannot be loaded, and the program's end.
  void ReportProjMissing();
  // Loads PROJ on a thread of its own; a failed load is reported as missing.
  void LoadProjInBackground();
  // The map-window manager, the catalogue and the main map.
  void CreateMapServices();
  // The tile-loading display and the tile expiry from the settings.
  void ApplyViewSettings();
  void LoadMapFolders(const std::filesystem::path& mapsFolder);
  // The first size is wide enough for every caption of the top panel in
  // one row, where the screen has room for that.
  void WidenForTopPanel();
  // The distance layer, no edit layer, the move tool.
  void PrepareMainMapTools();
  void StartLocalServer();
  void ShowFinalStatus();
  // The status bar's cells for the screen's resolution.
  void FitStatusBarToScreen();
  // The main map window in the map panel; a failure ends the program.
  void CreateMainMap();
  // Cell 2 and the lamp's hint: whether the local server runs, and for whom.
  void UpdateServerPanel();
  // The last status cell names the main map's tile source while it does not
  // answer (source: "scheme://host:port"; empty: it answers).
  void ShowTileSourceState(const QString& source);
  // The districts with their menu, then the route and the marker layers; a
  // districts failure is reported and the rest goes on.
  void CreateApplicationLayers();
  // A district chosen from the menu, and the button that shows the last one.
  void mRayonsClick(QAction* item);
  void bRayonsClick();
  // WM_USER + 10 from the local server: wParam 1 a request starts, 2 it ends.
  void WMServerActivity(std::uintptr_t wParam);
  // The base-map list and its panel copy from the catalogue, with the saved map selected.
  void FillMapLists();
  void FormShow();
  // The view on the whole districts layer, when it holds any.
  void FitToDistricts();
  // The main map's centre, level and base map into the settings.
  void SavePosition();
  void FormCloseQuery();
  void StopServer();
  void FormDestroy();
  std::intptr_t OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void WMCommandEvent();
  // WM_USER + 70: wParam 1 redraws the main map, 2 drops the tiles of other levels.
  void WMMapRefresh(std::uintptr_t wParam);
  // WM_USER + 75 with wParam -2: the main map's tile level.
  void WMTileStatus(std::uintptr_t wParam, std::intptr_t lParam);
  // Commands of the menus, tool buttons and base-map lists.
  void BuildToolActions();
  void ConnectCommands();
  // The main map's and the manager's handlers, once they exist.
  void ConnectMapHandlers();
  void aGISToolsExecute(int tag);
  void SelectListedMap(int mapId);
  void mMapListInPanelClick(bool checked);
  // The base-map drop-down shows as many lines as the window's height leaves room for.
  void UpdateMapsDropDownLines();
  void miClearCacheClick();
  // The about box and the help window, modal.
  void aMAboutExecute();
  void aMHelpExecute();
  // The search client from the catalogue's settings; its two items show
  // only when there is a search service.
  void CreateSearchClient();
  // Open the street and the route search windows (made once, freed on close).
  void bFindStreetClick();
  void bFindRouteClick();
  // Before the map and its layers go.
  void FreeSearchWindows();
  // The map folder of the id is left out at the next start.
  void mDontLoadClick(int mapId);
  // The map folder of the id opens in the desktop's file manager.
  void mShowDirClick(int mapId);
  void OnMapMouseMove(double x, double y);
  void RestoreApplicationWindow();
  void CreateStatusWindow();
  // The status window at its place of choice where that leaves it whole on
  // the screen and clear of this window's menu and top panel, else at the
  // nearest place that does.
  void PlaceStatusWindow();
  // The administrator's tools.
  void aPCachePreLoadExecute();
  void aPXlsTabConvertExecute();

  // State of the start-up.
  bool FStarted = false;
  bool FPositionShown = false;
  bool FProjLoaded = false;
  int FServerRequests = 0;
  bool FListAll = false;  // every catalogue entry in the base-map list
  bool shownOnce_ = false;
  // The wait window of a running base-map switch.
  std::unique_ptr<QWidget> waitWindow_;

  TCommandChannel* commandChannel_;
  QPointer<TfrmStart> splash_;
  std::unique_ptr<TParams> params_;
  // PROJ loading after the window's first paint; waited for before the window goes.
  std::unique_ptr<QThread> projLoad_;
  // The tile cache's files being made or opened, until the main map takes them.
  std::future<TOpenedCacheFile> cacheFiles_;
  // The districts database being opened, until the districts are loaded.
  TSpatiaLiteOpening districtsOpening_;
  std::unique_ptr<TSkinManager> skinManager_;
  std::unique_ptr<TMapsManager> mapsManager_;
  std::unique_ptr<TfrmStatus> statusWindow_;
  std::unique_ptr<TfrmCachePreLoad> cachePreLoad_;
  std::unique_ptr<TMetaDataWebTool> catalog_;
  std::unique_ptr<TSearchWebTool> searchTool_;
  QPointer<TfrFindStreet> frFindStreet_;
  QPointer<TfrFindRouteTC> frFindRoute_;
  // Map folders not to load at the next start.
  std::unique_ptr<TIgnorScripsList> ignoreList_;
  // In the map panel; the manager owns it.
  QPointer<TMap> mainMap_;
  // The local server; it reads the catalogue and the settings, so it goes first.
  std::unique_ptr<TDM> server_;
  // Layers of the main map; freed before it.
  std::unique_ptr<TApplicationLayers> appLayers_;
  int rayonsTag_ = 0;  // the district the button shows
  // Window messages reach this window until it starts to go away.
  std::unique_ptr<platform::MessageReceiver> receiver_;
  platform::WindowHandle handle_;

  // Menus and items.
  QMenu* mFile = nullptr;
  QAction* aMExit = nullptr;
  QMenu* mView = nullptr;
  QAction* mAlphaSkin = nullptr;
  QAction* mExtBorder = nullptr;
  QAction* mShowTilesLoadingProcess = nullptr;
  QAction* mMapListInPanel = nullptr;
  QMenu* mAdminTools = nullptr;
  QAction* aPPVParams = nullptr;
  QAction* aPCachePreLoad = nullptr;
  QAction* aPXlsTabConvert = nullptr;
  QAction* aPSaveBIN = nullptr;
  QAction* miClearCache = nullptr;
  QMenu* mService = nullptr;
  QAction* aMUpdateHeader = nullptr;
  QAction* aMFindStreet = nullptr;
  QAction* aMFindRoute = nullptr;
  QMenu* mHelp = nullptr;
  QAction* aMHelp = nullptr;
  QAction* aMAbout = nullptr;
  // Panels and controls.
  QWidget* pTop = nullptr;
  QLineEdit* eLevel = nullptr;
  QComboBox* cbMaps = nullptr;
  QToolButton* bRayons = nullptr;
  TfrRule* frRule = nullptr;  // kept hidden
  QMenu* pmRayons = nullptr;
  QWidget* pMap = nullptr;
  QWidget* pRight = nullptr;
  QListWidget* lbMaps = nullptr;
  QMenu* pmMapsList = nullptr;
  TStatusBar* sbMain = nullptr;
  // Tool commands by tag and the buttons' radio group.
  std::array<QAction*, 9> toolActions_{};
  QActionGroup* toolGroup_ = nullptr;
};

}  // namespace pv
