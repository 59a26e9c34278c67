#pragma once
// The main window. Making it ready (FormCreate) runs the program's start-up;
// closing it stops the program's services; destroying it writes the settings
// back and frees what the start-up made, each step on its own.
#include "platform/window_messages.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;

namespace pv {

class TCommandChannel;
class TDM;
class TMap;
class TMapsManager;
class TMetaDataWebTool;
class TParams;
class TSkinManager;
class TStatusBar;
class TfrmStart;

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr QSize kMinimumSize{750, 400};

  // The channel of later starts and the splash window may be null.
  TfrmMain(TCommandChannel* commandChannel, TfrmStart* splash);
  ~TfrmMain() override;

  // Start-up with the command line's parameters (without the program's
  // name), then the version in the caption.
  void FormCreate(const QStringList& parameters);
  // Writes the text into the last status cell and the splash window, then
  // lets pending window messages run.
  void SetStatus(const QString& text);

  platform::WindowHandle Handle() const { return handle_; }
  bool Started() const { return FStarted; }
  bool ProjLoaded() const { return FProjLoaded; }
  TStatusBar* StatusBar() const { return sbMain; }
  TMap* MainMap() const { return mainMap_.get(); }
  // The menu items and the level box that only the administrator mode shows.
  bool AdminItemsVisible() const;
  // Forget the channel (it is closed before the window goes away).
  void DetachCommandChannel() { commandChannel_ = nullptr; }

 signals:
  // Every text that SetStatus shows, in order.
  void StatusShown(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildPanels();
  void StartUp(const QStringList& parameters);
  void ApplyAdminSwitch(const QStringList& parameters);
  // The main map window in the map panel; a failure ends the program.
  void CreateMainMap();
  void ShowServerState(bool serverRunning);
  // WM_USER + 10 from the local server: wParam 1 a request starts, 2 it ends.
  void WMServerActivity(std::uintptr_t wParam);
  // The base-map list and its panel copy from the catalogue, with the saved map selected.
  void FillMapLists();
  void FormShow();
  // The main map's centre, level and base map into the settings.
  void SavePosition();
  void FormCloseQuery();
  void StopServer();
  void FormDestroy();
  std::intptr_t OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void WMCommandEvent();
  void RestoreApplicationWindow();

  // State of the start-up.
  bool FStarted = false;
  bool FPositionShown = false;
  bool FProjLoaded = false;
  int FServerRequests = 0;
  bool FListAll = false;  // every catalogue entry in the base-map list
  bool shownOnce_ = false;

  TCommandChannel* commandChannel_;
  QPointer<TfrmStart> splash_;
  std::unique_ptr<TParams> params_;
  std::unique_ptr<TSkinManager> skinManager_;
  std::unique_ptr<TMapsManager> mapsManager_;
  std::unique_ptr<TMetaDataWebTool> catalog_;
  // In the map panel; freed by the shut-down before the manager.
  std::unique_ptr<TMap> mainMap_;
  // The local server; it reads the catalogue and the settings, so it goes first.
  std::unique_ptr<TDM> server_;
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
  QMenu* mHelp = nullptr;
  QAction* aMHelp = nullptr;
  QAction* aMAbout = nullptr;
  // Panels and controls.
  QWidget* pTop = nullptr;
  QLineEdit* eLevel = nullptr;
  QComboBox* cbMaps = nullptr;
  QWidget* pMap = nullptr;
  QWidget* pRight = nullptr;
  QListWidget* lbMaps = nullptr;
  TStatusBar* sbMain = nullptr;
};

}  // namespace pv
