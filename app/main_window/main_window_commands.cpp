// The main window's commands: tool buttons, menus, the base-map lists and
// the status cells they keep up to date.
#include "app/main_window/main_window.h"

#include "app/widgets/flow_layout.h"
#include "app/map_window/map_window.h"
#include "app/map_window/map_window_manager.h"
#include "app/map_window/map_window_modes.h"
#include "app/startup/program_info.h"
#include "app/widgets/skin_manager.h"
#include "app/widgets/status_bar.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "webmap/cache/tile_cache.h"
#include "webmap/catalog/map_params.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/catalog/map_source_kind.h"
#include "webmap/util/converters.h"
#include "webmap/settings/globals.h"
#include "webmap/settings/params.h"
#include "webmap/projection/coord_convert.h"
#include "webmap/projection/projection_kinds.h"
#include "webmap/tiles/wms_layer.h"
#include "webmap/util/shell_open.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QAbstractItemView>
#include <QToolButton>

#include <algorithm>

#include <exception>

namespace pv {
namespace {

// Each tag is both the index of its action in toolActions_ and the case that aGISToolsExecute runs
// for it, so the values must stay small, distinct and non-negative.
constexpr int kTagSelect = 0;
constexpr int kTagMove = 1;
constexpr int kTagZoom = 2;
constexpr int kTagZoomIn = 3;
constexpr int kTagZoomOut = 4;
constexpr int kTagShowAll = 5;
constexpr int kTagInfo = 6;
constexpr int kTagDistance = 7;
constexpr int kTagReload = 8;

// Status-bar cells: 3 shows measured lengths or, in admin mode, the cursor in metres; 4 shows the
// update mode. Cell 0 takes the zoom level and cell 1 the latitude and longitude.
constexpr int kMeasurePanel = 3;
constexpr int kUpdateModePanel = 4;

// A checkable command joins the exclusive group, so only one mode tool is shown checked at a time.
struct ToolCommand {
  int tag;
  const char* name;
  const char* caption;
  const char* button;  // null: no button
  bool radio;
};

// In the order of the buttons; the information tool has none.
constexpr ToolCommand kToolCommands[] = {
    {kTagMove, "aTMove", "Двигать", "bMove", true},
    {kTagSelect, "aTSelect", "Выбор", "bSelect", true},
    {kTagZoom, "aTZoom", "Увеличить", "bZoom", true},
    {kTagDistance, "aTDistance", "Расстояние", "bDistance", true},
    {kTagZoomIn, "aTZoomIn", "Приблизить 2x", "bZoomIn", false},
    {kTagZoomOut, "aTZoomOut", "Отдалить 2x", "bZoomOut", false},
    {kTagShowAll, "aTShowAll", "Показать всё", "bShowAll", false},
    {kTagReload, "aTReload", "Перезагрузить тайлы", "bReload", false},
    {kTagInfo, "aTInfo", "Информация", nullptr, true},
};

// Only the select, zoom and info tags name their own map mode; move and any other tag that reaches
// here fall to panning. Distance and the step commands are handled before this is asked.
int ModeOfTag(int tag) {
  switch (tag) {
    case kTagSelect: return kModeSelect;
    case kTagZoom: return kModeZoomRect;
    case kTagInfo: return kModeInfo;
    default: return kModePan;
  }
}

// Built-in maps always update by headers.
bool IsBuiltInMap(int mapId) { return MapSourceKindOf(mapId) == MapSourceKind::kBuiltIn; }

// A zero latitude or longitude counts as north or east, because the tests use >= 0.
QString LatLonText(double longitude, double latitude) {
  return QString(latitude >= 0 ? 'N' : 'S') + QStringLiteral(": ") +
         platform::FromCp1251(DegToDMSStr(latitude)) + ' ' + QString(longitude >= 0 ? 'E' : 'W') +
         QStringLiteral(": ") + platform::FromCp1251(DegToDMSStr(longitude));
}

// Two decimals with the program's separator, no grouping.
QString MetresText(double value) {
  // The separator comes from platform::DecimalSeparator, so 1234.5 reads "1234.50" with whatever
  // separator that returns.
  return QString::fromStdString(platform::FloatToStrFixed(value, 2, platform::DecimalSeparator()));
}

}  // namespace

// Returns null for a negative tag or one past toolActions_'s end. Callers that dereference the
// result depend on BuildToolActions having stored every tag in the table.
QAction* TfrmMain::ToolAction(int tag) const {
  return tag >= 0 && tag < static_cast<int>(toolActions_.size()) ? toolActions_[static_cast<std::size_t>(tag)] : nullptr;
}

// Builds one action per table row, and a button for each row that names one. The buttons go in
// table order into the top flow layout, just before bRayons, because position grows by one after
// each insert.
void TfrmMain::BuildToolActions() {
  toolGroup_ = new QActionGroup(this);
  toolGroup_->setExclusive(true);
  auto* topLayout = static_cast<TFlowLayout*>(pTop->layout());
  int position = topLayout->indexOf(bRayons);
  for (const ToolCommand& command : kToolCommands) {
    auto* action = new QAction(QString::fromUtf8(command.caption), this);
    action->setObjectName(QString::fromLatin1(command.name));
    action->setToolTip(action->text());
    // The step commands (zoom in, zoom out, show all, reload) stay plain actions, so pressing one
    // leaves the checked mode tool as it was.
    if (command.radio) {
      action->setCheckable(true);
      toolGroup_->addAction(action);
    }
    if (command.tag == kTagReload) action->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(action);  // shortcuts work without a button or menu
    // Every action, of whatever kind, ends in aGISToolsExecute with its own tag.
    connect(action, &QAction::triggered, this, [this, tag = command.tag] { aGISToolsExecute(tag); });
    // Stored by tag rather than by table order, which is why ToolAction can look one up by tag.
    toolActions_[static_cast<std::size_t>(command.tag)] = action;
    if (!command.button) continue;
    auto* button = new QToolButton(pTop);
    button->setObjectName(QString::fromLatin1(command.button));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // captions are never cut
    topLayout->insertWidget(position++, button);
  }
  // setChecked emits no triggered signal, so this only marks the button. The map mode itself is
  // set when PrepareMainMapTools triggers this action.
  ToolAction(kTagMove)->setChecked(true);
}

void TfrmMain::ConnectCommands() {
  mMapListInPanel->setObjectName(QStringLiteral("mMapListInPanel"));
  miClearCache->setObjectName(QStringLiteral("miClearCache"));
  aMUpdateHeader->setObjectName(QStringLiteral("aMUpdateHeader"));
  // Both lists carry the map id as item data, so a choice goes by id and not by row.
  // QComboBox::activated fires only on a user's choice, so setCurrentIndex calls elsewhere switch
  // no map.
  connect(cbMaps, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) SelectListedMap(cbMaps->itemData(index).toInt());
  });
  connect(lbMaps, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (item) SelectListedMap(item->data(Qt::UserRole).toInt());
  });
  connect(mMapListInPanel, &QAction::triggered, this, &TfrmMain::mMapListInPanelClick);
  connect(miClearCache, &QAction::triggered, this, &TfrmMain::miClearCacheClick);
  aPPVParams->setObjectName(QStringLiteral("aPPVParams"));
  connect(aPPVParams, &QAction::triggered, this, [this] {
    if (mainMap_ && mainMap_->View()) ChangeParamLaysByVisual(mainMap_->View(), this);
  });
  // The checked state reaches the web map first, and then UpdateHeaderAction redraws the item from
  // it. For a built-in map that step shows the item checked again.
  connect(aMUpdateHeader, &QAction::triggered, this, [this](bool checked) {
    if (mainMap_ && mainMap_->WebMap()) mainMap_->WebMap()->SetHeaderUpdate(checked);
    UpdateHeaderAction();
    if (params_) params_->AutoUpdate = checked;
  });
  connect(mShowTilesLoadingProcess, &QAction::triggered, this, [this](bool checked) {
    if (params_) params_->ShowTileLoading = checked;
    if (mainMap_ && mainMap_->WebMap()) {
      mainMap_->WebMap()->SetShowTileLoading(checked);
      mainMap_->PaintBox()->update();
    }
  });
  // The check mark follows what SetActive returns, so a skin that fails to activate shows
  // unchecked, and that is the value stored.
  connect(mAlphaSkin, &QAction::triggered, this, [this](bool checked) {
    mAlphaSkin->setChecked(skinManager_->SetActive(checked));
    if (params_) params_->UseAlphaSkin = mAlphaSkin->isChecked();
  });
}

void TfrmMain::ConnectMapHandlers() {
  if (!mainMap_ || !mapsManager_) return;
  mapsManager_->OnSelectionChanged = [](TMap*, intptr_t) {};
  // Any exception while filling the cell is swallowed, so nothing from the handler escapes into
  // the manager.
  mapsManager_->OnMeasure = [this](TMap* map, intptr_t) {
    try {
      sbMain->SetPanelText(kMeasurePanel, map->TotalText + ' ' + map->PartText);
    } catch (...) {
    }
  };
  mainMap_->OnMapMouseMove = [this](double x, double y) { OnMapMouseMove(x, y); };
  mainMap_->OnSourceState = [this](const QString& source) { ShowTileSourceState(source); };
  // Only a double click acts. It centres on the clicked point and then zooms one step through the
  // action, the same path as the button.
  mainMap_->OnMapClick = [this](TMap* map, int, QStringList&, int button, int, double mapX, double mapY) {
    if (button != kDoubleClickButton) return;
    map->SetCenter(mapX, mapY);
    ToolAction(kTagZoomIn)->trigger();
  };
}

// Returns during shutdown or when there is no current map. x and y are copied twice because each
// conversion works in place, and the metre readout needs the original tile-space values.
void TfrmMain::OnMapMouseMove(double x, double y) {
  if (QCoreApplication::closingDown() || !mainMap_ || !mainMap_->WebMap()) return;
  try {
    const TMapParams* entry = mainMap_->WebMap()->CurrentMap();
    if (!entry) return;
    double longitude = x, latitude = y;
    ConvertCoords(entry->ProjKind(), pkGeographic, longitude, latitude);
    sbMain->SetPanelText(1, LatLonText(longitude, latitude));
    // While measuring, cell 3 keeps the measured lengths instead of the cursor's metres.
    if (AdminMode && !(mapsManager_ && mapsManager_->Measuring())) {
      double mx = x, my = y;
      TileSpaceToMetres(entry->ProjKind(), mx, my);
      sbMain->SetPanelText(kMeasurePanel, QStringLiteral("X: ") + MetresText(mx) + QStringLiteral("  Y: ") +
                                              MetresText(my));
    }
  } catch (...) {
  }
}

// The step tags act once and leave the mode as it is. Every branch ends by updating the cursor for
// whatever mode is now set.
void TfrmMain::aGISToolsExecute(int tag) {
  if (!mainMap_ || !mapsManager_) return;
  switch (tag) {
    case kTagZoomIn: mainMap_->ZoomInStep(); break;
    case kTagZoomOut: mainMap_->ZoomOutStep(); break;
    case kTagShowAll: mainMap_->FitView(); break;
    case kTagReload: mainMap_->Reload(); break;
    case kTagDistance:
      // Measuring is turned off and on again so that a previous line is dropped and its text
      // cleared before a new line starts.
      mapsManager_->SetMeasuring(false);
      sbMain->SetPanelText(kMeasurePanel, QString());
      mapsManager_->SetMeasuring(true);
      mapsManager_->SetModeAll(kModeDistance);
      break;
    default:
      if (mapsManager_->Measuring()) mapsManager_->SetMeasuring(false);
      mapsManager_->SetModeAll(static_cast<uint8_t>(ModeOfTag(tag)));
      // Cleared last: ending a measured line reports its length once more.
      sbMain->SetPanelText(kMeasurePanel, QString());
      break;
  }
  mainMap_->UpdateCursor();
}

// The tooltip is set from whatever map is current afterwards, including when SelectMap returned
// early because the map was already shown.
void TfrmMain::SelectListedMap(int mapId) {
  SelectMap(mapId);
  if (mainMap_ && mainMap_->WebMap() && mainMap_->WebMap()->CurrentMap())
    cbMaps->setToolTip(platform::FromCp1251(mainMap_->WebMap()->CurrentMap()->Title));
}

// Does nothing when the map is already shown, or while another switch holds waitWindow_, which
// stops a second switch started from inside processEvents. Before start-up ends (FStarted false),
// no wait window appears and the window stays enabled.
void TfrmMain::SelectMap(int mapId) {
  if (!mainMap_ || !mainMap_->WebMap() || mapId == mainMap_->WebMap()->MapId() || waitWindow_) return;
  if (FStarted) {
    auto* text = new QLabel(QStringLiteral("Выполняется переключение.\nПожалуйста, подождите."));
    waitWindow_.reset(text);
    // The notice stays on top of other windows except in admin mode.
    text->setWindowFlags(Qt::Dialog | (AdminMode ? Qt::WindowFlags() : Qt::WindowStaysOnTopHint));
    text->setWindowTitle(QStringLiteral("Информация"));
    text->setAlignment(Qt::AlignCenter);
    text->setMargin(20);
    text->adjustSize();
    text->move(geometry().center() - text->rect().center());
    text->show();
    // Lets the notice paint before the blocking switch begins.
    QCoreApplication::processEvents();
    setEnabled(false);
    // As a click on the distance button: the measured line goes.
    if (mapsManager_ && mapsManager_->Measuring()) ToolAction(kTagDistance)->trigger();
  }
  // A failed switch is reported, and the redraw and the re-enabling below still run, so the window
  // does not stay disabled.
  try {
    mainMap_->SwitchMap(mapId);
  } catch (...) {
    waitWindow_.reset();
    platform::ShowMessageBox(QString::fromLatin1(kProgramTitle),
                             QStringLiteral("Невозможно выполнить скрипт. Карта не может быть показана."),
                             platform::MB_OK | platform::MB_ICONERROR, this);
  }
  try {
    FullReDraw(mainMap_->View());
  } catch (...) {
  }
  setEnabled(true);
  waitWindow_.reset();
  UpdateHeaderAction();
}

// Built-in maps show the item disabled and checked. The cell reads "заголовок" when header update
// is on, otherwise "сервис" for a WMS service map, and "таймаут" for the rest.
void TfrmMain::UpdateHeaderAction() {
  if (!mainMap_ || !mainMap_->WebMap()) return;
  const TpvWMS& wms = *mainMap_->WebMap();
  const int mapId = wms.MapId();
  const bool headerUpdate = wms.UseHeaderUpdate();
  aMUpdateHeader->setEnabled(!IsBuiltInMap(mapId));
  aMUpdateHeader->setChecked(IsBuiltInMap(mapId) || headerUpdate);
  QString mode;
  if (headerUpdate)
    mode = QStringLiteral("заголовок");
  else if (MapSourceKindOf(mapId) == MapSourceKind::kWmsService)
    mode = QStringLiteral("сервис");
  else
    mode = QStringLiteral("таймаут");
  sbMain->SetPanelText(kUpdateModePanel, mode);
}

// For example, a window 700 high with rows 20 high gives (700-100)/20 = 30 visible rows. An empty
// list, a zero row height, or a window under 120 high gives 1.
void TfrmMain::UpdateMapsDropDownLines() {
  if (!cbMaps) return;  // not yet built
  constexpr int kReservedHeight = 100;
  const int lineHeight = cbMaps->count() > 0 ? cbMaps->view()->sizeHintForRow(0) : 0;
  const int shown = lineHeight > 0 ? (height() - kReservedHeight) / lineHeight : 1;
  cbMaps->setMaxVisibleItems(std::max(shown, 1));
}

// The panel list and the drop-down replace each other, and the selection is copied across by row.
// This holds only because FillMapLists fills both in the same order.
void TfrmMain::mMapListInPanelClick(bool checked) {
  pRight->setVisible(checked);
  cbMaps->setVisible(!checked);
  if (checked)
    lbMaps->setCurrentRow(cbMaps->currentIndex());
  else
    cbMaps->setCurrentIndex(lbMaps->currentRow());
  if (params_) params_->UsePanelMapsList = checked;
}

// An id the catalogue does not know does nothing. The folder's bytes are decoded with
// QFile::decodeName before opening.
void TfrmMain::mShowDirClick(int mapId) {
  if (!catalog_ || catalog_->IndexOfId(mapId) < 0) return;
  ShellOpen(QFile::decodeName(catalog_->GetMapById(mapId).Folder.c_str()));
}

// With no current map the GUID is empty and nothing is cleared.
void TfrmMain::miClearCacheClick() {
  if (!mainMap_ || !WMSCacheManager) return;
  const std::string guid = mainMap_->CurrentMapGUID();
  if (guid.empty()) return;
  // The map is not redrawn: what it shows stays until its tiles are asked for again.
  try {
    WMSCacheManager->ClearTiles(WMSCacheManager->GetCacheID(guid));
  } catch (const std::exception& error) {
    platform::ShowMessageBox(QString::fromLatin1(kProgramTitle), QString::fromUtf8(error.what()),
                             platform::MB_OK | platform::MB_ICONERROR, this);
  }
}

// Value 1 redraws the whole view and value 2 calls ClearOtherLevels. Any other value is ignored.
void TfrmMain::WMMapRefresh(std::uintptr_t wParam) {
  if (!mainMap_) return;
  if (wParam == 1) FullReDraw(mainMap_->View());
  if (wParam == 2 && mainMap_->WebMap()) mainMap_->WebMap()->ClearOtherLevels();
}

// Only the message with wParam -2 (as unsigned) carries a level. lParam is zero-based, so 11 shows
// "11" in eLevel and "z12" in cell 0.
void TfrmMain::WMTileStatus(std::uintptr_t wParam, std::intptr_t lParam) {
  if (wParam != static_cast<std::uintptr_t>(-2)) return;
  eLevel->setText(QString::number(lParam));
  sbMain->SetPanelText(0, QStringLiteral("z") + QString::number(lParam + 1));
}

}  // namespace pv
