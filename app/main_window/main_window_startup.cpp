// The main window's start-up and shut-down.
#include "app/startup/admin_switch.h"
#include "app/startup/after_first_paint.h"
#include "app/map_window/application_layers.h"
#include "app/tool_windows/ignore_list.h"
#include "app/map_window/map_drawing_hold.h"
#include "app/map_window/map_window.h"
#include "app/map_window/map_window_manager.h"
#include "app/main_window/first_window_geometry.h"
#include "app/main_window/main_window.h"
#include "app/tool_windows/status_window.h"
#include "app/tool_windows/cache_preload_window.h"
#include "app/startup/program_info.h"
#include "app/startup/program_termination.h"
#include "app/startup/single_instance.h"
#include "app/widgets/skin_manager.h"
#include "app/startup/splash_window.h"
#include "app/widgets/status_bar.h"
#include "app/startup/user_config.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "webmap/cache/cache_files_preparation.h"
#include "webmap/cache/tile_cache.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/settings/tile_server_settings.h"
#include "webmap/layer/map_layer.h"
#include "webmap/tiles/wms_layer.h"
#include "webmap/catalog/program_maps_folder.h"
#include "webmap/settings/globals.h"
#include "webmap/settings/params.h"
#include "webmap/projection/proj_library.h"
#include "webmap/server/local_server.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace pv {
namespace {

constexpr int kDistrictLabelsFromLevel = 5;
constexpr int kDistrictLabelsToLevel = 12;

// A path as a user types it: the home folder as "~".
QString PathForUser(const QString& path) {
  const QString home = QDir::homePath();
  if (home.size() > 1 && path.startsWith(home + '/')) return '~' + path.mid(home.size());
  return QDir::toNativeSeparators(path);
}

}  // namespace

void TfrmMain::FormCreate(const QStringList& parameters) {
  StartUp(parameters);
  setWindowTitle(windowTitle() + QStringLiteral(" (версия: ") + QString::fromLatin1(kProgramVersion) + ')');
}

void TfrmMain::ApplyAdminSwitch(const QStringList& parameters) {
  const auto matched = MatchAdminSwitch(parameters, AdminSwitchFromSettings(UserConfigPath()));
  if (!matched) return;  // no parameter, or more than one: nothing changes
  AdminMode = *matched;
  mView->menuAction()->setVisible(AdminMode);
  mAdminTools->menuAction()->setVisible(AdminMode);
  miClearCache->setVisible(AdminMode);
  eLevel->setVisible(AdminMode);
  if (AdminMode) setMinimumSize(0, 0);
}

void TfrmMain::StartUp(const QStringList& parameters) {
  FStarted = false;
  SetStatus(QStringLiteral("Запуск программы"));
  ApplyAdminSwitch(parameters);
  FListAll = AdminMode && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
  LoadSettings();
  ApplySkin();
  // The program folder is listed once here for the three start-up steps that need its maps folder.
  const std::filesystem::path mapsFolder = ProgramMapsFolder(ProgramDir);
  if (!CheckProj(mapsFolder)) return;
  CreateMapServices();
  if (TerminationRequested()) return;
  ApplyViewSettings();
  LoadMapFolders(mapsFolder);
  WidenForTopPanel();
  CreateApplicationLayers();
  PrepareMainMapTools();
  QCoreApplication::processEvents();
  if (TerminationRequested()) return;
  FStarted = true;
  if (commandChannel_) commandChannel_->StartWakeUps(Handle());
  // The local server starts once the window shows: the first picture needs
  // neither its library nor its threads.
  SetStatus(QStringLiteral("Запуск сервера"));
  UpdateServerPanel();
  FitStatusBarToScreen();
  RunAfterFirstPaint(*this, [this] {
    StartLocalServer();
    ShowFinalStatus();
  });
}

void TfrmMain::LoadSettings() {
  const QString userConfig = UserConfigPath();
  PrepareUserConfig(userConfig, ProgramDir);
  params_ = MakeStored<TParams>(userConfig);
  Params = params_.get();
  if (params_->CacheFileName.isEmpty()) params_->CacheFileName = CommonDataDir() + QStringLiteral("data/cache.db3");
  // The cache's files are made or opened while the windows are built; the main map takes them.
  // Its tiled layer starts on the catalogue's first entry, whose tables a new cache gets at once.
  std::optional<int> newCacheIniLimit;
  if (!params_->ReadCacheIni()) newCacheIniLimit = params_->MaxCacheSize;
  cacheFiles_ = PrepareCacheFiles(params_->CacheFileName, newCacheIniLimit, kFirstBuiltInMapGuid);
  // So is the districts database, which the districts layer reads later on.
  if (const QString districts = DistrictsDatabaseFile(); QFileInfo(districts).isFile())
    districtsOpening_ = OpenSpatiaLiteInBackground(districts.toStdString());
}

QString TfrmMain::DistrictsDatabaseFile() const { return LocalPath(ProgramDir + params_->LaysFileName); }

void TfrmMain::ApplySkin() {
  skinManager_->SkinDirectory = ProgramDir + QStringLiteral("skins");
  if (!params_->AlphaSkin.isEmpty())
    skinManager_->SkinName = params_->AlphaSkin;
  else
    params_->AlphaSkin = skinManager_->SkinName;
  mAlphaSkin->setChecked(skinManager_->SetActive(params_->UseAlphaSkin));
}

bool TfrmMain::CheckProj(const std::filesystem::path& mapsFolder) {
  // PROJ's file and entry points are checked now; the library itself, with
  // its many dependencies, loads after the window's first paint, or from now
  // on beside the start-up when there are map folders, whose reading may need
  // it. A file that cannot be checked so is loaded now.
  if (ProjLooksLoadable()) {
    if (QDir(mapsFolder).isEmpty(QDir::Dirs | QDir::NoDotAndDotDot))
      RunAfterFirstPaint(*this, [this] { LoadProjInBackground(); });
    else
      LoadProjInBackground();
  } else if (!LoadProj()) {
    ReportProjMissing();
    return false;
  }
  FProjLoaded = true;
  FServerRequests = 0;
  QCoreApplication::processEvents();
  return !TerminationRequested();
}

void TfrmMain::ReportProjMissing() {
  platform::ShowMessageBox(QString::fromLatin1(kProgramTitle), QStringLiteral("Не удалось загрузить библиотеку proj.dll"),
                           platform::MB_OK | platform::MB_ICONERROR, this);
  RequestTermination();
}

void TfrmMain::LoadProjInBackground() {
  projLoad_.reset(QThread::create([] { LoadProj(); }));
  connect(projLoad_.get(), &QThread::finished, this, [this] {
    if (!IsProjLoaded()) ReportProjMissing();
  });
  projLoad_->start();
}

void TfrmMain::CreateMapServices() {
  mapsManager_ = std::make_unique<TMapsManager>(pMap);
  MapsManager = mapsManager_.get();
  if (AdminMode) CreateStatusWindow();
  // This window receives the level and the map-refresh messages.
  LevelWnd = Handle();
  MainWnd = Handle();
  // The map-source catalogue, with the built-in maps.
  catalog_ = std::make_unique<TMetaDataWebTool>(TileServerSettingsFromFile(UserConfigPath()));
  CreateSearchClient();
  CreateMainMap();
  ConnectMapHandlers();
  QCoreApplication::processEvents();
}

void TfrmMain::ApplyViewSettings() {
  mShowTilesLoadingProcess->setChecked(params_->ShowTileLoading);
  if (mainMap_ && mainMap_->WebMap()) mainMap_->WebMap()->SetShowTileLoading(params_->ShowTileLoading);
  catalog_->SetUpdateTimeout(params_->UpdateTimeout);
  QCoreApplication::processEvents();
}

void TfrmMain::LoadMapFolders(const std::filesystem::path& mapsFolder) {
  ignoreList_ = MakeStored<TIgnorScripsList>(IgnoreListFile(mapsFolder));
  catalog_->SetIgnoreList(ignoreList_->GUIDs());
  SetStatus(QStringLiteral("Загрузка скриптов"));
  catalog_->LoadMaps(mapsFolder, false, params_->LoadAsLayerMaps);
  FillMapLists();
}

void TfrmMain::WidenForTopPanel() {
  // With the skin and the map titles in place: every caption whole at the first size.
  pTop->layout()->invalidate();
  PlaceFirstWindow(*this, QSize(std::max(kFirstSize.width(), pTop->sizeHint().width()), kFirstSize.height()),
                   [this] { PlaceStatusWindow(); });
}

void TfrmMain::PrepareMainMapTools() {
  // The map window's distance layer; no edit layer.
  try {
    if (mainMap_) mainMap_->CreateDistanceLayer();
    if (mainMap_) SetEditLay(mainMap_->View(), -1);
  } catch (...) {
  }
  ToolAction(1)->trigger();  // the move tool
}

void TfrmMain::StartLocalServer() {
  try {
    server_ = std::make_unique<TDM>(*catalog_, *params_, Handle());
    server_->StartServer();
  } catch (...) {
    // The status panel tells that the server did not start.
  }
  UpdateServerPanel();
}

void TfrmMain::ShowFinalStatus() {
  // Without a tile server of their own every built-in base map stays blank:
  // the status says so, which setting to add and to which file, in place of
  // the folder count. The file as first made has no such section.
  if (catalog_->TileServerAddress() == kDefaultTileServer) {
    const QString path = PathForUser(UserConfigPath());
    SetStatus(QStringLiteral("Не задан сервер тайлов: добавьте [TileServer] Address=адрес в ") + path,
              static_cast<int>(path.size()));
  } else if (catalog_->FolderCount() > 0)
    SetStatus(QStringLiteral("Загружено скриптов: ") + QString::number(catalog_->FolderCount()));
  else
    SetStatus(QString());
}

void TfrmMain::FitStatusBarToScreen() {
  if (const QScreen* screen = this->screen())
    sbMain->AdjustForDpi(screen->logicalDotsPerInch(), screen->devicePixelRatio());
}

void TfrmMain::CreateMainMap() {
  try {
    auto map = std::make_unique<TMap>(pMap);
    mainMap_ = map.get();
    mainMap_->InitMapView();
    // The start-up's redraws wait for the window's first paint, which draws the map once.
    TDrawingHold::HoldUntilPainted(mainMap_->View(), mainMap_->PaintBox());
    // Nor do its first tiles: the downloads start once the map is on screen.
    mainMap_->HoldDownloadsUntilPainted();
    mainMap_->show();
    mainMap_->FocusOnEnter = true;
    mainMap_->DistanceCursor = true;
    if (!WMSCacheManager && cacheFiles_.valid())
      WMSCacheManager = std::make_unique<TWMSCacheManager>(LocalPath(params_->CacheFileName), cacheFiles_.get());
    mainMap_->SetupWebMap(LocalPath(params_->CacheFileName), -1, 4, 2);
    mainMap_->WebMap()->SetConnectTimeout(params_->LoadingTimeout);
    mainMap_->DistanceBox = false;
    mainMap_->ClearOnMeasure = true;
    mainMap_->WebMap()->SetHeaderUpdate(params_->AutoUpdate);
    mainMap_->SetFrameVisible(false);  // the one window fills the map panel
    mapsManager_->Add(std::move(map));  // the manager owns the window
    mainMap_->SetLabelsVisible(true);
    if (WMSCacheManager) {
      WMSCacheManager->SetMaxSizeMB(params_->MaxCacheSize);
      WMSCacheManager->SetDeleteBatch(950);
    }
  } catch (...) {
    if (mapsManager_->IndexOf(mainMap_) < 0) mainMap_ = nullptr;  // freed on the way out of the guard
    platform::ShowMessageBox(QString::fromLatin1(kProgramTitle),
                             QStringLiteral("Ошибка при создании карты. Программа будет закрыта."),
                             platform::MB_OK | platform::MB_ICONERROR, this);
    RequestTermination();
  }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pMap && event->type() == QEvent::Resize && mapsManager_) mapsManager_->Relayout();
  return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::FillMapLists() {
  for (const auto& [title, id] : FListAll ? catalog_->GetTitles() : catalog_->GetListedTitles()) {
    cbMaps->addItem(platform::FromCp1251(title), id);
    auto* item = new QListWidgetItem(platform::FromCp1251(title), lbMaps);
    item->setData(Qt::UserRole, id);
  }
  int position = 0;
  const TMapParams* saved = nullptr;
  if (!params_->MapID.isEmpty()) {
    saved = catalog_->GetMapByGUID(platform::ToCp1251(params_->MapID));
    if (saved) position = FListAll ? catalog_->IndexOfId(saved->Id) : catalog_->ListIndexOfId(saved->Id);
  }
  cbMaps->setCurrentIndex(position >= 0 && position < cbMaps->count() ? position : 0);
  // The map window starts on catalogue entry 0; a saved map is switched to
  // without tiles of its own: FormShow's position is the first refresh.
  if (saved && cbMaps->currentIndex() >= 0) {
    mainMap_->HoldTiles(true);
    SelectMap(cbMaps->currentData().toInt());
    mainMap_->HoldTiles(false);
  }
  cbMaps->setToolTip(cbMaps->currentText());
  // The header-update item and cell follow the stored mode from the start.
  UpdateHeaderAction();
  UpdateMapsDropDownLines();
}

void TfrmMain::CreateApplicationLayers() {
  if (!mainMap_) return;
  appLayers_ = std::make_unique<TApplicationLayers>(mainMap_->View());
  try {
    TDistrictsTarget target;
    target.databaseFile = DistrictsDatabaseFile();
    if (const TpvWMS* webMap = mainMap_->WebMap(); webMap && webMap->CurrentMap()) {
      target.epsg = webMap->CurrentMap()->EPSG;
      target.projKind = webMap->ProjKind();
    }
    // Names from level 5 to level 12, or to the last level of a map with fewer.
    const int lastLevel = static_cast<int>(mainMap_->Resolutions().size()) - 1;
    target.labelScaleMin = mainMap_->Resolution(std::min(kDistrictLabelsFromLevel, lastLevel));
    target.labelScaleMax = mainMap_->Resolution(std::min(kDistrictLabelsToLevel, lastLevel));
    appLayers_->LoadDistricts(target, std::exchange(districtsOpening_, TSpatiaLiteOpening()));
    BuildDistrictsMenuWhenShown(*pmRayons, appLayers_->Districts());
    // The region is shown whole until a district is chosen.
    appLayers_->ShowAllDistricts();
  } catch (...) {
    platform::ShowMessageBox(QString::fromLatin1(kProgramTitle), QStringLiteral("Ошибка при загрузке слоя районов."),
                             platform::MB_OK | platform::MB_ICONERROR, this);
  }
  try {
    appLayers_->CreateRouteLayer();
    appLayers_->CreateMarkerLayer();
  } catch (...) {
  }
}

void TfrmMain::mRayonsClick(QAction* item) {
  rayonsTag_ = item->data().toInt();
  if (mainMap_ && appLayers_) ShowDistrict(*mainMap_, *appLayers_, rayonsTag_);
  bRayons->setText(item->text());
}

void TfrmMain::bRayonsClick() {
  if (rayonsTag_ >= 0 && mainMap_ && appLayers_) ShowDistrict(*mainMap_, *appLayers_, rayonsTag_);
}

void TfrmMain::FormShow() {
  delete splash_.data();
  if (!FStarted || !mainMap_ || !params_) return;
  if (params_->UsePanelMapsList && !mMapListInPanel->isChecked()) mMapListInPanel->trigger();
  FPositionShown = true;
  // The saved position, in degrees; without one the districts are shown whole.
  if (params_->PositionX != 0 && params_->PositionY != 0)
    mainMap_->ShowPosition(params_->PositionX, params_->PositionY, params_->PositionZ);
  else
    FitToDistricts();
}

void TfrmMain::FitToDistricts() {
  // Without districts (no database) the view stays where the start-up left it.
  const TMapLayer* districts = appLayers_ ? appLayers_->DistrictsLayer() : nullptr;
  const int32_t index = districts ? districts->Index() : -1;
  if (index >= 0 && GetAmountAllObjects(mainMap_->View(), index) > 0)
    mainMap_->FitLayer(index);
  else
    mainMap_->RefreshTiles();
}

void TfrmMain::SavePosition() {
  try {
    // A map that never showed a position has none to save: the stored one stays.
    if (!FStarted || !FPositionShown || !mainMap_ || !params_) return;
    mainMap_->GetCenter(params_->PositionX, params_->PositionY, params_->PositionZ);
    const std::string guid = mainMap_->CurrentMapGUID();
    if (!guid.empty()) params_->MapID = platform::FromCp1251(guid);
  } catch (...) {
  }
}

void TfrmMain::FormCloseQuery() {
  SetStatus(QStringLiteral("Остановка сервера"));
  StopServer();
}

void TfrmMain::StopServer() {
  try {
    server_.reset();
  } catch (...) {
  }
}

void TfrmMain::WMServerActivity(std::uintptr_t wParam) {
  if (wParam == 1) ++FServerRequests;
  if (wParam == 2) --FServerRequests;
  UpdateServerPanel();
}

void TfrmMain::FormDestroy() {
  FreeSearchWindows();
  // The pre-load dialog works on the main map: it goes first.
  cachePreLoad_.reset();
  // The ignore list writes itself first; a failure is reported by it.
  try {
    ignoreList_.reset();
  } catch (...) {
  }
  // The server goes before the settings and the catalogue it reads.
  StopServer();
  // Messages for this window have nowhere to go any more.
  receiver_.reset();
  for (auto* target : {&StatusWnd, &LevelWnd, &MainWnd}) {
    platform::WindowHandle mine = Handle();
    target->compare_exchange_strong(mine, platform::WindowHandle::None);
  }
  if (statusWindow_) {
    platform::WindowHandle status = statusWindow_->Handle();
    if (StatusWnd.compare_exchange_strong(status, platform::WindowHandle::None)) NotifyStatus = false;
  }
  SavePosition();
  // The main map leaves the manager and is freed below, after its layers.
  if (pMap) pMap->removeEventFilter(this);
  std::unique_ptr<TMap> mainMap;
  try {
    if (mapsManager_ && mainMap_) mainMap = mapsManager_->Remove(mainMap_);
  } catch (...) {
  }
  // The settings write themselves back (a failure is reported by them).
  try {
    Params = nullptr;
    params_.reset();
  } catch (...) {
  }
  // The program's own layers go while their map view still exists.
  try {
    appLayers_.reset();
  } catch (...) {
  }
  try {
    mainMap.reset();
  } catch (...) {
  }
  try {
    WMSCacheManager.reset();
  } catch (...) {
  }
  try {
    mapsManager_.reset();
  } catch (...) {
  }
}

}  // namespace pv
