/*
 * Keeps, under one lock, the name of the source that last failed, so each note reports only a
 * change of state.
 */
#include "webmap/tiles/tile_source_state.h"

namespace pv {

bool IsRefusalStatus(long status) { return status == 401 || status == 403 || status == 429 || (status >= 500 && status <= 599); }

bool TTileSourceState::NoteFailure(const std::string& source) {
  const std::lock_guard guard(lock_);
  // A repeated failure of the same source is no news; a different source replaces it and is
  // reported.
  if (unreachable_ == source) return false;
  unreachable_ = source;
  return true;
}

bool TTileSourceState::NoteAnswer() {
  const std::lock_guard guard(lock_);
  if (unreachable_.empty()) return false;
  unreachable_.clear();
  return true;
}

std::string TTileSourceState::Unreachable() const {
  const std::lock_guard guard(lock_);
  return unreachable_;
}

}  // namespace pv
