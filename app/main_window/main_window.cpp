/*
 * Builds the main window's menus, top panel, map panel, side list and status bar, and routes the
 * platform's window messages to their handlers. The constructor builds the widgets and places the
 * window while it is still hidden. The first non-spontaneous show runs FormShow once, and closing
 * runs FormCloseQuery. Destruction waits for the PROJ loading thread before FormDestroy frees what
 * the start-up made. The administrator items are built hidden, and AdminItemsVisible reports
 * whether all of them have been shown.
 */
#include "app/main_window/main_window.h"
#include "app/tool_windows/status_window.h"
#include "app/tool_windows/cache_preload_window.h"
#include "app/widgets/focus_on_enter.h"

#include "app/map_window/application_layers.h"
#include "app/widgets/flow_layout.h"
#include "app/tool_windows/ignore_list.h"

#include "app/map_window/map_window.h"
#include "app/map_window/map_window_manager.h"
#include "app/main_window/first_window_geometry.h"
#include "app/main_window/maps_list_menu.h"
#include "app/startup/program_info.h"
#include "app/startup/program_resources.h"
#include "app/widgets/ruler_frame.h"
#include "app/widgets/whole_items_combo_box.h"
#include "app/startup/single_instance.h"
#include "app/widgets/skin_manager.h"
#include "app/startup/splash_window.h"
#include "app/widgets/status_bar.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/settings/params.h"
#include "webmap/server/local_server.h"
#include "webmap/web/search_web_tool.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace pv {
namespace {

// An empty default sequence leaves the item without a shortcut. A checkable item starts unchecked
// unless the caller sets it.
QAction* AddItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut = {},
                 bool checkable = false) {
  QAction* action = menu->addAction(caption);
  action->setShortcut(shortcut);
  action->setCheckable(checkable);
  return action;
}

}  // namespace

// handle_ is declared after receiver_, so it is initialised from a receiver that already exists.
// The lambda forwards every message to OnWindowMessage.
TfrmMain::TfrmMain(TCommandChannel* commandChannel, TfrmStart* splash)
    : commandChannel_(commandChannel),
      splash_(splash),
      skinManager_(std::make_unique<TSkinManager>()),
      receiver_(std::make_unique<platform::MessageReceiver>(
          this, [this](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
            return OnWindowMessage(message, wParam, lParam);
          })),
      handle_(receiver_->Handle()) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromUtf8(kMainCaption));
  setWindowIcon(ProgramIcon());
  setMinimumSize(kMinimumSize);
  BuildMenus();
  BuildPanels();
  BuildToolActions();
  ConnectCommands();
  // This must run before the first show, because PlaceFirstWindow does nothing once the window is
  // visible.
  PlaceFirstWindow(*this, kFirstSize);
}

TfrmMain::~TfrmMain() {
  // A QThread must not be destroyed while it runs, so the load is waited for before anything is
  // freed.
  if (projLoad_) projLoad_->wait();
  FormDestroy();
}

void TfrmMain::mDontLoadClick(int mapId) {
  // Ids not found in the catalogue are ignored, as is any click made before the ignore list and
  // the catalogue exist.
  if (ignoreList_ && catalog_ && catalog_->IndexOfId(mapId) >= 0) ignoreList_->Add(catalog_->GetMapById(mapId));
}

// The manager owns the map, so this turns null once the manager has deleted it.
TMap* TfrmMain::MainMap() const { return mainMap_.data(); }

void TfrmMain::BuildMenus() {
  mFile = menuBar()->addMenu(QStringLiteral("Файл"));
  mFile->addSeparator();
  aMExit = AddItem(mFile, QStringLiteral("Выход"), QKeySequence(Qt::ALT | Qt::Key_F4));
  // Exit goes through close, so it passes through closeEvent and FormCloseQuery like any other
  // close.
  connect(aMExit, &QAction::triggered, this, &QWidget::close);

  mView = menuBar()->addMenu(QStringLiteral("Вид"));
  mView->setObjectName(QStringLiteral("mView"));
  mAlphaSkin = AddItem(mView, QStringLiteral("Использовать AlphaSkin"), QKeySequence(Qt::ALT | Qt::Key_A), true);
  mExtBorder = AddItem(mView, QStringLiteral("Расширенная граница"), {}, true);
  mExtBorder->setVisible(false);
  mView->addSeparator();
  mShowTilesLoadingProcess =
      AddItem(mView, QStringLiteral("Показывать загрузку тайлов"), QKeySequence(Qt::ALT | Qt::Key_L), true);
  mView->addSeparator();
  mMapListInPanel =
      AddItem(mView, QStringLiteral("Список подложек в виде панели"), QKeySequence(Qt::ALT | Qt::Key_P), true);

  mAdminTools = menuBar()->addMenu(QStringLiteral("Tools"));
  mAdminTools->setObjectName(QStringLiteral("mAdminTools"));
  aPPVParams = AddItem(mAdminTools, QStringLiteral("Параметры слоёв Polvex"));
  aPCachePreLoad = AddItem(mAdminTools, QStringLiteral("Предзагрузка КЭШа"));
  aPXlsTabConvert = AddItem(mAdminTools, QStringLiteral("XLS->TAB"));
  // The window is the connection's context, so these connections end when it is destroyed.
  connect(aPCachePreLoad, &QAction::triggered, this, [this] { aPCachePreLoadExecute(); });
  connect(aPXlsTabConvert, &QAction::triggered, this, [this] { aPXlsTabConvertExecute(); });
  aPSaveBIN = AddItem(mAdminTools, QStringLiteral("Сохранить BIN"));
  aPSaveBIN->setVisible(false);
  miClearCache = AddItem(mAdminTools, QStringLiteral("ClearCache"));

  mService = menuBar()->addMenu(QStringLiteral("Сервис"));
  aMUpdateHeader = AddItem(mService, QStringLiteral("Обновление тайлов по заголовкам"), {}, true);
  // Header updates start switched on. UpdateHeaderAction later sets the item for the current map.
  aMUpdateHeader->setChecked(true);
  // Shown once a search service is set.
  aMFindStreet = AddItem(mService, QStringLiteral("Поиск по адресу"));
  aMFindRoute = AddItem(mService, QStringLiteral("Поиск маршрута"));
  aMFindStreet->setVisible(false);
  aMFindRoute->setVisible(false);
  connect(aMFindStreet, &QAction::triggered, this, [this] { bFindStreetClick(); });
  connect(aMFindRoute, &QAction::triggered, this, [this] { bFindRouteClick(); });

  mHelp = menuBar()->addMenu(QStringLiteral("Справка"));
  aMHelp = AddItem(mHelp, QStringLiteral("Справка"));
  aMHelp->setVisible(false);
  aMAbout = AddItem(mHelp, QStringLiteral("О программе"), QKeySequence(Qt::Key_F1));
  connect(aMHelp, &QAction::triggered, this, [this] { aMHelpExecute(); });
  connect(aMAbout, &QAction::triggered, this, [this] { aMAboutExecute(); });

  // Shown only in the administrator mode.
  mView->menuAction()->setVisible(false);
  mAdminTools->menuAction()->setVisible(false);
  miClearCache->setVisible(false);
}

void TfrmMain::BuildPanels() {
  // The client stacks three rows with no margins or spacing: the top panel, the middle (map and
  // side list) and the status bar. Only the middle row stretches.
  auto* client = new QWidget(this);
  auto* clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(0);

  pTop = new QWidget(client);
  pTop->setObjectName(QStringLiteral("pTop"));
  // The buttons wrap onto a second row in a narrow window rather than cut their captions.
  auto* topLayout = new TFlowLayout(pTop);
  topLayout->setContentsMargins(4, 3, 4, 3);
  eLevel = new QLineEdit(pTop);
  eLevel->setObjectName(QStringLiteral("eLevel"));
  eLevel->setReadOnly(true);
  eLevel->setFixedWidth(40);
  eLevel->setVisible(false);
  topLayout->addWidget(eLevel);
  // The tool buttons go in before the districts button (BuildToolActions).
  bRayons = new QToolButton(pTop);
  bRayons->setObjectName(QStringLiteral("bRayons"));
  bRayons->setText(QStringLiteral("Показать район"));
  // The button's main part runs bRayonsClick, which shows the district in rayonsTag_. Its arrow
  // opens the districts menu.
  bRayons->setPopupMode(QToolButton::MenuButtonPopup);
  bRayons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  pmRayons = new QMenu(bRayons);
  pmRayons->setObjectName(QStringLiteral("pmRayons"));
  bRayons->setMenu(pmRayons);
  connect(bRayons, &QToolButton::clicked, this, [this] { bRayonsClick(); });
  connect(pmRayons, &QMenu::triggered, this, [this](QAction* item) { mRayonsClick(item); });
  topLayout->addWidget(bRayons);
  cbMaps = new TWholeItemsComboBox(pTop);
  cbMaps->setObjectName(QStringLiteral("cbMaps"));
  QFont bold = cbMaps->font();
  bold.setBold(true);
  cbMaps->setFont(bold);
  // This is only a starting value; resizeEvent recomputes the number of lines from the window's
  // height.
  cbMaps->setMaxVisibleItems(20);
  cbMaps->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbMaps->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);  // the rest of its row
  topLayout->addWidget(cbMaps);
  frRule = new TfrRule(pTop);
  frRule->setVisible(false);
  // A ruler redraw takes the same path as WM_USER + 70 with wParam 1.
  connect(frRule, &TfrRule::RedrawRequested, this, [this] { WMMapRefresh(1); });
  topLayout->addWidget(frRule);
  clientLayout->addWidget(pTop);

  auto* middle = new QWidget(client);
  auto* middleLayout = new QHBoxLayout(middle);
  middleLayout->setContentsMargins(0, 0, 0, 0);
  middleLayout->setSpacing(0);
  pMap = new QWidget(middle);
  pMap->setObjectName(QStringLiteral("pMap"));
  pMap->setAutoFillBackground(true);
  QPalette mapColours = pMap->palette();
  mapColours.setColor(QPalette::Window, Qt::white);
  pMap->setPalette(mapColours);
  middleLayout->addWidget(pMap, 1);
  pMap->installEventFilter(this);  // the map windows follow the panel's size
  pRight = new QWidget(middle);
  pRight->setObjectName(QStringLiteral("pRight"));
  auto* rightLayout = new QVBoxLayout(pRight);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  lbMaps = new QListWidget(pRight);
  lbMaps->setObjectName(QStringLiteral("lbMaps"));
  rightLayout->addWidget(lbMaps);
  // The list's context menu gets two callbacks that take the clicked entry's map id. One opens its
  // folder and the other leaves it out at the next start.
  pmMapsList = MakeMapsListMenu(lbMaps, {[this](int mapId) { mShowDirClick(mapId); },
                                          [this](int mapId) { mDontLoadClick(mapId); }});
  TakeFocusOnEnter(lbMaps);
  // The side panel has a fixed width and starts hidden.
  pRight->setFixedWidth(220);
  pRight->setVisible(false);
  middleLayout->addWidget(pRight);
  clientLayout->addWidget(middle, 1);

  sbMain = new TStatusBar(client);
  clientLayout->addWidget(sbMain);
  setCentralWidget(client);
}

bool TfrmMain::AdminItemsVisible() const {
  // The level box is checked with isHidden rather than isVisible. isVisible would stay false for
  // as long as the window itself is not shown.
  return mView->menuAction()->isVisible() && mAdminTools->menuAction()->isVisible() &&
         miClearCache->isVisible() && !eLevel->isHidden();
}

void TfrmMain::SetStatus(const QString& text, int keptTail) {
  // The last cell is the status cell, and keptTail keeps the end of a long text, such as a path,
  // in view.
  sbMain->SetPanelText(TStatusBar::kPanelCount - 1, text, keptTail);
  // splash_ is a QPointer, so a splash window that is already gone is skipped.
  if (splash_) splash_->SetStatus(text);
  emit StatusShown(text);
  // This lets the new text paint during long start-up steps. Pending window messages may run
  // inside this call.
  QCoreApplication::processEvents();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Qt shows the window again after it was minimised; that is no new showing.
  if (!event->spontaneous() && !shownOnce_) {
    // The flag is set before FormShow so that a show triggered from within FormShow does not run
    // it again.
    shownOnce_ = true;
    FormShow();
  }
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  UpdateMapsDropDownLines();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  // The close is always accepted; FormCloseQuery cannot refuse it.
  event->accept();
}

std::intptr_t TfrmMain::OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Each message is compared on its own, and unknown messages fall through. Every message answers
  // 0.
  if (message == platform::WM_USER + 1) WMCommandEvent();
  if (message == platform::WM_USER + 10) WMServerActivity(wParam);
  if (message == platform::WM_USER + 70) WMMapRefresh(wParam);
  if (message == platform::WM_USER + 75) WMTileStatus(wParam, lParam);
  return 0;
}

void TfrmMain::WMCommandEvent() {
  try {
    // The texts only wake this instance; they are read and dropped.
    if (commandChannel_)
      while (commandChannel_->ReadMessage()) {
      }
    if (!isVisible()) show();
    // The window is only brought to the front after PROJ has loaded. Before that, showing it is
    // enough.
    if (FProjLoaded) RestoreApplicationWindow();
  } catch (...) {
    // Nothing that a wake-up does may disturb the program.
  }
}

void TfrmMain::RestoreApplicationWindow() {
  // Minimising and restoring makes window managers put the window on top
  // even when another program has the focus (where they allow it at all).
  const Qt::WindowStates normalState = windowState() & ~Qt::WindowMinimized;
  // A window that is already minimised is not minimised again. The restore below works for both
  // cases.
  if (!isMinimized()) showMinimized();
  setWindowState(normalState | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

}  // namespace pv
