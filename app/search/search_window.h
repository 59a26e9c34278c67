#pragma once
// What the two search windows share: the caption " Сервис поиска", a
// heading, the busy label "выполняется поиск...", Esc to close, no closing
// while busy, and the search client's end reports for a search the window
// started. The window frees itself when closed and cancels its own search.
// It first opens centred over the main window.
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace pv {

class TSearchWebTool;

class TSearchWindow : public QWidget {
  Q_OBJECT
 public:
  TSearchWindow(TSearchWebTool& tool, const QString& heading, QWidget* parent);
  ~TSearchWindow() override;

  QLabel* lBusy = nullptr;

 protected:
  TSearchWebTool& Tool() { return tool_; }
  // The heading stands first; the window's controls go below it.
  QVBoxLayout* Body() { return body_; }
  // Call right after the client took a search: the busy label shows (when
  // busy) and a failure of that search reaches SearchFailed.
  void SearchStarted(bool busy);
  // The search of this window has ended (its handler ran or it failed).
  void SearchEnded();
  bool OwnSearchRunning() const { return ownSearch_; }
  // "Искать", disabled until there is something to search for.
  QPushButton* MakeSearchButton(const char* name);
  // The clear button with its hint.
  QToolButton* MakeClearButton(const QString& hint);
  // The message when the client refuses a search because another runs.
  void ReportAnotherSearch();
  // A search of this window ended without an answer; LastError says why.
  virtual void SearchFailed() {}

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  TSearchWebTool& tool_;
  QVBoxLayout* body_ = nullptr;
  bool ownSearch_ = false;
  bool placed_ = false;
};

}  // namespace pv
