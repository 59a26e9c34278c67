#pragma once
// The administrator's cache pre-load dialog: fills the tile cache of the main
// map's tiled layer for a range of levels over the whole map, the visible
// area or the objects of a table, and follows the progress the layer reports.
#include "platform/window_messages.h"
#include "webmap/tiles/wms_layer.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace pv {

class TMap;

class TfrmCachePreLoad : public QDialog {
  Q_OBJECT
 public:
  static constexpr QSize kMinimumSize{200, 315};
  static constexpr int kLogWidth = 600;

  // `map` is the main map window; it outlives the dialog.
  TfrmCachePreLoad(TMap* map, QWidget* parent = nullptr);
  ~TfrmCachePreLoad() override;

  // Appends "time: text" to the log; the first line widens the window.
  void LogLine(const QString& text);
  std::intptr_t OnProgressMessage(std::uintptr_t wParam, std::intptr_t lParam);
  void bOKClick();
  void bCancelClick();
  bool Running() const { return running_; }
  platform::WindowHandle Handle() const { return handle_; }

  // The controls, as a user sees them.
  QLineEdit* eLevelFrom = nullptr;
  QLineEdit* eLevelTo = nullptr;
  QRadioButton* rbVis = nullptr;
  QRadioButton* rbAll = nullptr;
  QRadioButton* rbFile = nullptr;
  QLineEdit* eFile = nullptr;
  QPushButton* bOpen = nullptr;
  QCheckBox* cbSkipExisted = nullptr;
  QLabel* lCurrentLevel = nullptr;
  QLabel* lTilesCount = nullptr;
  QLabel* lObjectsCount = nullptr;
  QLabel* lProgress = nullptr;
  QPushButton* bOK = nullptr;
  QPushButton* bCancel = nullptr;
  QPlainTextEdit* mLog = nullptr;
  QTimer* tLoading = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  // The smallest size at which every control and caption is whole, never
  // below kMinimumSize.
  void FitToControls();
  void bOpenClick();
  void tLoadingTimer();
  // How a run went: its report, or why nothing could be loaded.
  struct TRunOutcome {
    std::optional<TPreLoadReport> report;
    QString refusal;  // the message for a run refused before it started; empty otherwise
  };
  // Runs the pre-load of the chosen extent.
  TRunOutcome RunPreLoad(int fromLevel, int toLevel);
  void EndRun();
  void Message(const QString& text);

  TMap* map_;
  QWidget* panel_ = nullptr;  // the controls, left of the log
  bool aborted_ = false;
  bool running_ = false;
  bool closeAfterRun_ = false;
  std::function<void(const QString&)> previousLogHandler_;
  std::unique_ptr<platform::MessageReceiver> receiver_;
  platform::WindowHandle handle_;
};

}  // namespace pv
