#pragma once
// TPriceHeap: the points waiting in a least-price search, in the order of
// their labels; among equal labels the point that entered first leaves first,
// as from a first-in first-out queue. A four-way heap of the points' search
// records (TCVSearchRecords): each entry keeps its label beside it, and each
// record its place in the heap, the label and the road that set it. Room for
// every point is made before a search, so that nothing is allocated during one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/roads/search_records.h"

namespace polvex {

class TPriceHeap {
 public:
  // Room for `pointCount` waiting points; the heap is empty.
  void Reserve(int32_t pointCount) {
    entries_.clear();
    entries_.reserve(static_cast<size_t>(pointCount));
    order_ = 0;
  }
  void Release() {
    std::vector<Entry>().swap(entries_);
    order_ = 0;
  }
  size_t ByteSize() const { return entries_.capacity() * sizeof(Entry); }

  bool Empty() const { return entries_.empty(); }

  // Labels a point's record in the current search (the label must be below
  // the one it has in this search) and enters it, or moves it up when it is
  // waiting already.
  [[gnu::always_inline]] void Lower(TCVSearchRecords& records, int32_t record, double label, int32_t road) {
    TCVSearchRecord& point = records.At(record);
    if (point.stamp != records.Stamp()) {
      point.stamp = records.Stamp();
      point.place = -1;
    }
    point.label = label;
    point.prevRoad = road;
    int32_t place = point.place;
    if (place < 0) {
      place = static_cast<int32_t>(entries_.size());
      entries_.push_back(Entry{label, order_++, record});
    } else {
      entries_[static_cast<size_t>(place)].label = label;
    }
    MoveUp(records, place);
  }

  // Takes the record of the lowest label out; the heap must not be empty.
  int32_t PopLowest(TCVSearchRecords& records) {
    const int32_t record = entries_.front().record;
    records.At(record).place = -1;
    const Entry last = entries_.back();
    entries_.pop_back();
    if (!entries_.empty()) {
      entries_.front() = last;
      MoveDown(records, 0);
    }
    return record;
  }

  // Takes every waiting point out, keeping the labels (the places they keep
  // are read only within the search).
  void Drain() {
    entries_.clear();
    order_ = 0;
  }

 private:
  struct Entry {
    double label;
    uint32_t order;  // when the point entered
    int32_t record;
  };
  static constexpr int32_t kWays = 4;

  // Worked out without a branch: which of two labels is lower is as good as
  // random while the heap sorts them.
  static bool Before(const Entry& a, const Entry& b) {
    return (a.label < b.label) | ((a.label == b.label) & (a.order < b.order));
  }

  void Put(TCVSearchRecords& records, int32_t place, const Entry& entry) {
    entries_[static_cast<size_t>(place)] = entry;
    records.At(entry.record).place = place;
  }

  void MoveUp(TCVSearchRecords& records, int32_t place) {
    const Entry moving = entries_[static_cast<size_t>(place)];
    while (place > 0) {
      const int32_t parent = (place - 1) / kWays;
      if (!Before(moving, entries_[static_cast<size_t>(parent)])) break;
      Put(records, place, entries_[static_cast<size_t>(parent)]);
      place = parent;
    }
    Put(records, place, moving);
  }

  // The lowest of the children that start at `first`: a full set of four in
  // two rounds of pairs, so that the comparisons do not wait on each other.
  int32_t LowestChild(int32_t first, int32_t size) const {
    static_assert(kWays == 4);
    const Entry* child = &entries_[static_cast<size_t>(first)];
    if (first + kWays <= size) {
      const int32_t a = Before(child[1], child[0]) ? 1 : 0;
      const int32_t b = Before(child[3], child[2]) ? 3 : 2;
      return first + (Before(child[b], child[a]) ? b : a);
    }
    int32_t best = 0;
    for (int32_t i = 1; i < size - first; ++i) best = Before(child[i], child[best]) ? i : best;
    return first + best;
  }

  void MoveDown(TCVSearchRecords& records, int32_t place) {
    const Entry moving = entries_[static_cast<size_t>(place)];
    const auto size = static_cast<int32_t>(entries_.size());
    for (;;) {
      const int32_t first = place * kWays + 1;
      if (first >= size) break;
      const int32_t best = LowestChild(first, size);
      if (!Before(entries_[static_cast<size_t>(best)], moving)) break;
      Put(records, place, entries_[static_cast<size_t>(best)]);
      place = best;
    }
    Put(records, place, moving);
  }

  std::vector<Entry> entries_;
  uint32_t order_ = 0;
};

}  // namespace polvex
