#pragma once
// The help window: help.rtf of the program folder in a read-only text box.
// A file that is missing or cannot be read is reported, and the window stays
// open and empty.
#include <QDialog>

class QTextEdit;

namespace pv {

class TfrmHelp : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmHelp(QWidget* parent = nullptr);

  QTextEdit* reInfo = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Loads the program folder's help.rtf; false when it cannot be read.
  bool LoadHelp();
  bool loaded_ = false;
};

}  // namespace pv
