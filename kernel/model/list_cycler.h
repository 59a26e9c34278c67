#pragma once
// A circular walk over a list of pointers (raw or owning), used when repeated
// clicks step through stacked objects. The list is not owned and must not
// change while the cycler walks it.
#include <cstdint>
#include <memory>
#include <vector>

namespace polvex {

template <class Item, class List = std::vector<Item*>>
class TListCycler {
 public:
  TListCycler(const List& list, bool forward) : list_(&list) {
    forward_ = forward;
    last_ = static_cast<int32_t>(list.size()) - 1;
    done_ = list.empty();
    current_ = stop_ = forward ? 0 : last_;
  }

  void SetForward(bool forward) {
    forward_ = forward;
    Reset();
  }

  // The walk covers every item but index, starting next to it and wrapping round.
  void StartAfter(int32_t index) {
    stop_ = index;
    startAfter_ = true;
    Reset();
  }

  // after: the items beyond index up to the end in the walking direction, no wrap.
  // Not after: the items from the starting end up to, not including, index
  // (nothing when index is that end).
  void SetRange(int32_t index, bool after) {
    stop_ = index;
    startAfter_ = true;
    done_ = Count() == 0;
    lastReturned_ = -1;
    if (after) {
      current_ = forward_ ? index + 1 : index - 1;
      stop_ = forward_ ? 0 : last_;
      if (current_ < 0 || current_ > last_) done_ = true;
    } else {
      current_ = forward_ ? 0 : last_;
      if (current_ == stop_) done_ = true;
    }
  }

  void Reset() {
    done_ = last_ == -1;
    lastReturned_ = -1;
    if (!startAfter_) {
      current_ = stop_ = forward_ ? 0 : last_;
      return;
    }
    current_ = forward_ ? stop_ + 1 : stop_ - 1;
    if (current_ < 0) current_ = last_;
    if (current_ > last_) current_ = 0;
    // A one-item list started after its only item still yields it once.
  }

  Item* Next() {
    if (done_) return nullptr;
    if (current_ < 0 || current_ > last_ || current_ >= Count()) {
      done_ = true;
      return nullptr;
    }
    lastReturned_ = current_;
    Item* item = std::to_address((*list_)[current_]);
    current_ += forward_ ? 1 : -1;
    if (current_ > last_) current_ = 0;
    if (current_ < 0) current_ = last_;
    if (current_ == stop_) done_ = true;
    return item;
  }

  int32_t LastIndex() const { return lastReturned_; }

 private:
  int32_t Count() const { return static_cast<int32_t>(list_->size()); }

  bool forward_ = true;
  bool done_ = false;
  bool startAfter_ = false;
  int32_t current_ = 0;
  int32_t lastReturned_ = -1;
  int32_t stop_ = 0;
  int32_t last_ = -1;
  const List* list_;
};

}  // namespace polvex
