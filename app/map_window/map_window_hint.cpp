// The hint of a map window: asked of the manager's provider once the pointer
// has rested on the map for a moment, shown as a tooltip until it moves on.
#include "app/map_window/map_window.h"
#include "app/map_window/map_window_manager.h"

#include <QToolTip>

namespace pv {

void TMap::RestartHintTimer() {
  if (!manager_ || !manager_->OnGetHint) return;
  // A hint already shown for this place stays as it is.
  if (hintShown_ && lastPos_ == hintPos_) return;
  tMapHint_.start();
}

void TMap::tMapHintTimer() {
  tMapHint_.stop();
  if (!ready_ || !view_ || !manager_ || !manager_->OnGetHint) return;
  double x = 0, y = 0;
  WindowToMapXY(view_, &x, &y, lastPos_.x(), lastPos_.y());
  TMapHint hint;
  // A copy: the provider may replace or remove itself.
  const auto getHint = manager_->OnGetHint;
  if (!getHint(manager_->IndexOf(this), x, y, hint) || hint.texts.isEmpty()) {
    ResetHint();
    return;
  }
  const QPoint at = hint.position == QPoint(-1, -1) ? lastPos_ : hint.position;
  QToolTip::showText(pbMap_->mapToGlobal(at), hint.texts.join('\n'), pbMap_);
  hintPos_ = lastPos_;
  hintShown_ = true;
}

void TMap::ResetHint() {
  if (hintShown_) QToolTip::hideText();
  hintShown_ = false;
  hintPos_ = QPoint(-1, -1);
}

}  // namespace pv
