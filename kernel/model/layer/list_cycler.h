#pragma once
// A circular walk over a list of pointers (raw or owning), used when repeated
// clicks step through stacked objects. The list is not owned and must not
// change while the cycler walks it.
//
// The walk is kept as the index of the next item and the number of items
// still to come, so a step is one count down and one index step; FindNext
// walks whole runs of the list in a plain loop, and FindNextInRun hands the
// runs to a search of its own.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace polvex {

template <class Item, class List = std::vector<Item*>>
class TListCycler {
 public:
  TListCycler(const List& list, bool forward)
      : forward_(forward), last_(static_cast<int32_t>(list.size()) - 1), list_(&list) {
    Reset();
  }

  void SetForward(bool forward) {
    forward_ = forward;
    Reset();
  }

  // The walk covers every item but index, starting next to it and wrapping
  // round (a one-item list still yields its item once).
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
    lastReturned_ = -1;
    if (after) {
      current_ = forward_ ? index + 1 : index - 1;
      stop_ = StartingEnd();
      remaining_ = InList(current_) ? (forward_ ? last_ - index : index) : 0;
    } else {
      current_ = StartingEnd();
      remaining_ = std::clamp(forward_ ? index : last_ - index, 0, Count());
    }
  }

  void Reset() {
    lastReturned_ = -1;
    if (!startAfter_) {
      current_ = stop_ = StartingEnd();
      remaining_ = Count();
      return;
    }
    if (!InList(stop_)) {  // no such item to start after: the whole list
      current_ = StartingEnd();
      remaining_ = Count();
      return;
    }
    current_ = Wrapped(forward_ ? stop_ + 1 : stop_ - 1);
    remaining_ = std::max(Count() - 1, 1);
  }

  Item* Next() {
    if (remaining_ <= 0 || last_ >= ListSize()) return nullptr;
    --remaining_;
    lastReturned_ = current_;
    Item* item = std::to_address((*list_)[current_]);
    current_ = Wrapped(forward_ ? current_ + 1 : current_ - 1);
    return item;
  }

  // The next item for which found(item) holds; the walk then stands after it,
  // as if Next had returned it. Null when the walk ends first.
  template <class Found>
  Item* FindNext(Found&& found) {
    return FindNextAt([&](int32_t index) { return found(std::to_address((*list_)[index])); });
  }

  // As FindNext, found(index) being asked with the item's position in the list.
  template <class Found>
  Item* FindNextAt(Found&& found) {
    return FindNextInRun([&](int32_t from, int32_t end, int32_t step) {
      for (int32_t index = from; index != end; index += step)
        if (found(index)) return index;
      return end;
    });
  }

  // As FindNextAt, the walk handed over in runs of consecutive positions:
  // foundInRun(from, end, step) answers the first of from, from + step, ... up
  // to end (not included) whose item is wanted, or end when none is.
  template <class FoundInRun>
  Item* FindNextInRun(FoundInRun&& foundInRun) {
    if (last_ >= ListSize()) remaining_ = 0;  // the list shrank: nothing left to walk
    const int32_t step = forward_ ? 1 : -1;
    while (remaining_ > 0) {
      // The items from current up to the list's end in the walking direction.
      const int32_t run = std::min(remaining_, forward_ ? last_ - current_ + 1 : current_ + 1);
      const int32_t end = current_ + run * step;
      const int32_t index = foundInRun(current_, end, step);
      if (index != end) {
        remaining_ -= (index - current_) * step + 1;
        lastReturned_ = index;
        current_ = Wrapped(index + step);
        return std::to_address((*list_)[index]);
      }
      remaining_ -= run;
      lastReturned_ = current_ + (run - 1) * step;
      current_ = Wrapped(current_ + run * step);
    }
    return nullptr;
  }

  // The number of items the walk has still to meet.
  int32_t Remaining() const { return std::max(remaining_, 0); }
  int32_t LastIndex() const { return lastReturned_; }

 private:
  int32_t Count() const { return last_ + 1; }
  int32_t ListSize() const { return static_cast<int32_t>(list_->size()); }
  int32_t StartingEnd() const { return forward_ ? 0 : last_; }
  bool InList(int32_t index) const { return index >= 0 && index <= last_; }
  int32_t Wrapped(int32_t index) const { return index > last_ ? 0 : index < 0 ? last_ : index; }

  bool forward_ = true;
  bool startAfter_ = false;
  int32_t current_ = 0;
  int32_t remaining_ = 0;
  int32_t lastReturned_ = -1;
  int32_t stop_ = 0;
  int32_t last_ = -1;
  const List* list_;
};

}  // namespace polvex
