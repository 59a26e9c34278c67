/*
 * Gives a widget keyboard focus when the mouse pointer enters it, provided it is enabled and lacks
 * focus.
 */
#include "app/widgets/focus_on_enter.h"

#include <QEvent>
#include <QWidget>

namespace pv {

namespace {

class TFocusOnEnter : public QObject {
 public:
  // Parented to the control, the filter is deleted with it.
  explicit TFocusOnEnter(QWidget* control) : QObject(control), control_(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == control_ && event->type() == QEvent::Enter && control_->isEnabled() && !control_->hasFocus())
      control_->setFocus(Qt::MouseFocusReason);
    // The event always goes on to the control as well.
    return false;
  }

 private:
  QWidget* control_;
};

}  // namespace

void TakeFocusOnEnter(QWidget* control) {
  if (control) control->installEventFilter(new TFocusOnEnter(control));
}

}  // namespace pv
