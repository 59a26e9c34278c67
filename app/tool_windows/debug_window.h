#pragma once
// The debug window: a "Debugging " group with its memo, "Clear" and "Copy"
// buttons and line count, and an optional "Translation " group of the same
// kind. Ctrl+A selects all of a memo; Ctrl+C copies its selection, or the
// whole memo when nothing is selected.
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace pv {

class TDebugWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TDebugWindow(bool showTranslation);

  // Appends the line to the debugging memo and updates its count.
  void AddDebugLine(const QString& text);
  void ClearMemos();

  QPlainTextEdit* mmoDebug = nullptr;
  QPlainTextEdit* mmoXlation = nullptr;
  QLabel* lDebugLines = nullptr;
  QLabel* lXlationLines = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* MakeGroup(const QString& title, QPlainTextEdit*& memo, QLabel*& lines);
  // Ctrl+A and Ctrl+C on the memo; false for other keys.
  static bool HandleMemoKey(QPlainTextEdit* memo, const QKeyEvent* event);
  // The memo with the focus, else the debugging memo.
  QPlainTextEdit* ActiveMemo() const;
};

// Debug mode shows its lines in this window from now on: when it first turns
// on, the window is made and shown at the top-left corner of the screen's
// free area with both memos cleared, and takes the debug lines.
void UseDebugWindowForDebugLines();
// The window, or null when debug mode never made one.
TDebugWindow* DebugWindow();
// Frees the window (debug lines are dropped from now on), before the
// application object goes.
void FreeDebugWindow();

// "Ctrl+C" of a memo: its selection, or the whole text when nothing is selected.
void CopyMemo(QPlainTextEdit* memo);

}  // namespace pv
