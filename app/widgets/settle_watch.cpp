/*
 * Keeps at most one watch per window and name: a child object of the window, found again by its
 * object name. It looks at the window after each show, move and resize, and every 40 ms from its
 * showing, and calls the check. When the check passes, or after 10 s, it runs `done` once and
 * deletes itself. A second WatchUntilSettled call for a live watch only swaps its steps. Settled
 * turns true as soon as the name is cleared.
 */
#include "app/widgets/settle_watch.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace pv {
namespace {

constexpr int kLookMs = 40;
constexpr int kWaitMs = 10000;

class TSettleWatch : public QObject {
 public:
  // Parented to the window, so it is freed with it; a window that is already visible starts at
  // once, as its Show event has passed.
  TSettleWatch(QWidget& window, const char* name) : QObject(&window), window_(window) {
    setObjectName(QString::fromLatin1(name));
    window.installEventFilter(this);
    look_.setInterval(kLookMs);
    connect(&look_, &QTimer::timeout, this, [this] { Look(); });
    if (window.isVisible()) Start();
  }
  void SetSteps(std::function<bool()> check, std::function<void()> done) {
    check_ = std::move(check);
    done_ = std::move(done);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) Start();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)
      // After the event: the platform has then settled what it reports.
      QTimer::singleShot(0, this, [this] { Look(); });
    return QObject::eventFilter(watched, event);
  }

 private:
  void Start() {
    // A later Show while looking neither restarts the timer nor adds a second ten-second limit.
    if (look_.isActive()) return;
    look_.start();
    QTimer::singleShot(kWaitMs, this, [this] { Finish(); });
  }
  void Look() {
    // A hidden window is not checked; a watch that has no check settles at its first look.
    if (finished_ || !window_.isVisible()) return;
    if (!check_ || check_()) Finish();
  }
  void Finish() {
    if (finished_) return;
    finished_ = true;
    setObjectName(QString());  // a later watch of the name is a new one
    look_.stop();
    if (done_) done_();
    // Deferred, as Finish runs from this object's own timers and event filter.
    deleteLater();
  }

  QWidget& window_;
  QTimer look_;
  std::function<bool()> check_;
  std::function<void()> done_;
  bool finished_ = false;
};

// Only watches carry these names, and only while they look.
TSettleWatch* WatchOf(const QWidget& window, const char* name) {
  return static_cast<TSettleWatch*>(window.findChild<QObject*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly));
}

}  // namespace

void WatchUntilSettled(QWidget& window, const char* name, std::function<bool()> check, std::function<void()> done) {
  TSettleWatch* watch = WatchOf(window, name);
  if (!watch) watch = new TSettleWatch(window, name);
  watch->SetSteps(std::move(check), std::move(done));
}

bool Settled(const QWidget& window, const char* name) { return WatchOf(window, name) == nullptr; }

QMargins FrameOf(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

}  // namespace pv
