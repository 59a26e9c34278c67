#pragma once
// The information window: a read-only memo and a bottom panel "ОЧИСТИТЬ"
// that clears it when clicked. It is made hidden at program start.
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace pv {

class TfrmLog : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmLog(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;
  QLabel* pClear = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace pv
