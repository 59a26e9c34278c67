#pragma once
// The ruler frame of the main window's top panel: a white 220 x 74 frame with
// one image; a click on the image asks for the map to be redrawn.
#include <QFrame>

class QLabel;

namespace pv {

class TfrRule : public QFrame {
  Q_OBJECT
 public:
  explicit TfrRule(QWidget* parent = nullptr);

  QLabel* iRule = nullptr;

 signals:
  void RedrawRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace pv
