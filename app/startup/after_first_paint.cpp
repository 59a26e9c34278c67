#include "app/startup/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace pv {

namespace {

// Watches its parent widget for the first paint event, then queues the action
// behind it and goes.
class TFirstPaintWatch : public QObject {
 public:
  TFirstPaintWatch(QWidget& widget, std::function<void()> action) : QObject(&widget), action_(std::move(action)) {
    widget.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Paint && action_) {
      watched->removeEventFilter(this);
      // Queued, so that this paint is finished and shown first; dropped with the widget.
      QTimer::singleShot(0, watched, std::exchange(action_, nullptr));
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void RunAfterFirstPaint(QWidget& widget, std::function<void()> action) {
  if (action) new TFirstPaintWatch(widget, std::move(action));
}

}  // namespace pv
