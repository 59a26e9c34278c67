#include "app/main_window/first_window_geometry.h"

#include <QEvent>
#include <QObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace pv {
namespace {

QMargins FrameOf(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

QRect AvailableArea(const QWidget& window) {
  const QScreen* screen = window.screen();
  return screen ? screen->availableGeometry() : QRect();
}

constexpr char kWatchName[] = "firstWindowFrameWatch";

bool HasFrame(const QMargins& frame) { return !frame.isNull(); }

// Refits the window whenever it is moved or shown, until a frame was seen,
// unless it no longer has the size it was placed at.
class TFrameWatch : public QObject {
 public:
  explicit TFrameWatch(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(QString::fromLatin1(kWatchName));
    window.installEventFilter(this);
  }
  void Expect(QSize placed) { placed_ = placed; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && (event->type() == QEvent::Show || event->type() == QEvent::Move))
      // After the event: the platform has then settled the frame it reports.
      QTimer::singleShot(0, this, [this] { Check(); });
    return QObject::eventFilter(watched, event);
  }

 private:
  void Check() {
    const QRect available = AvailableArea(window_);
    if (available.isEmpty() || !window_.isVisible()) return;
    if (window_.size() != placed_) {  // resized since: no longer the first window's place
      deleteLater();
      return;
    }
    const QMargins frame = FrameOf(window_);
    const QRect framed = window_.geometry().marginsAdded(frame);
    if (!available.contains(framed)) {
      const QRect place = FirstWindowGeometry(window_.size(), available, frame);
      window_.setMinimumSize(window_.minimumSize().boundedTo(place.size()));
      window_.setGeometry(place);
      placed_ = place.size();
    }
    if (HasFrame(frame)) deleteLater();
  }

  QWidget& window_;
  QSize placed_;
};

}  // namespace

QRect FirstWindowGeometry(QSize wanted, const QRect& available, const QMargins& frame) {
  const QSize room = available.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
  const QSize size = wanted.boundedTo(room);
  const QSize framed = size.grownBy(frame);
  const QPoint frameTopLeft(available.left() + (available.width() - framed.width()) / 2,
                            available.top() + (available.height() - framed.height()) / 2);
  return QRect(frameTopLeft + QPoint(frame.left(), frame.top()), size);
}

void PlaceFirstWindow(QWidget& window, QSize wanted) {
  if (window.isVisible()) return;
  const QRect available = AvailableArea(window);
  if (available.isEmpty()) {
    window.resize(wanted);
    return;
  }
  const QRect place = FirstWindowGeometry(wanted, available, FrameOf(window));
  window.setMinimumSize(window.minimumSize().boundedTo(place.size()));
  window.setGeometry(place);
  QObject* existing = window.findChild<QObject*>(QString::fromLatin1(kWatchName), Qt::FindDirectChildrenOnly);
  auto* watch = existing ? static_cast<TFrameWatch*>(existing) : new TFrameWatch(window);
  watch->Expect(place.size());
}

}  // namespace pv
