#pragma once
// TPriceHeap: the points waiting in a least-price search, in the order of
// their labels; among equal labels the point that entered first leaves first,
// as from a first-in first-out queue. A four-way heap with each point's place
// kept, so that a lowered label moves its point up where it stands. Sized for
// a number of points before a search, so that nothing is allocated during one.
#include <cstdint>
#include <vector>

namespace polvex {

class TPriceHeap {
 public:
  // Room for points 0 .. pointCount-1; empties the heap.
  void Resize(int32_t pointCount) {
    places_.assign(static_cast<size_t>(pointCount), -1);
    entries_.clear();
    entries_.reserve(static_cast<size_t>(pointCount));
    order_ = 0;
  }
  bool Empty() const { return entries_.empty(); }
  bool Holds(int32_t point) const { return places_[point] >= 0; }

  // Enters a point not held yet, or lowers the label of a held one.
  void Offer(int32_t point, double label) {
    int32_t place = places_[point];
    if (place < 0) {
      place = static_cast<int32_t>(entries_.size());
      entries_.push_back(Entry{label, order_++, point});
    } else {
      entries_[place].label = label;
    }
    MoveUp(place);
  }

  // Takes the point of the lowest label out; the heap must not be empty.
  int32_t PopLowest() {
    const int32_t point = entries_.front().point;
    places_[point] = -1;
    const Entry last = entries_.back();
    entries_.pop_back();
    if (!entries_.empty()) {
      entries_.front() = last;
      places_[last.point] = 0;
      MoveDown(0);
    }
    return point;
  }

  // Empties the heap, calling leave(point) for every point still in it.
  template <typename Leave>
  void Clear(Leave&& leave) {
    for (const Entry& entry : entries_) {
      places_[entry.point] = -1;
      leave(entry.point);
    }
    entries_.clear();
    order_ = 0;
  }

 private:
  struct Entry {
    double label;
    uint32_t order;  // when the point entered
    int32_t point;
  };
  static constexpr int32_t kWays = 4;

  static bool Before(const Entry& a, const Entry& b) {
    return a.label < b.label || (a.label == b.label && a.order < b.order);
  }

  void MoveUp(int32_t place) {
    const Entry moving = entries_[place];
    while (place > 0) {
      const int32_t parent = (place - 1) / kWays;
      if (!Before(moving, entries_[parent])) break;
      entries_[place] = entries_[parent];
      places_[entries_[place].point] = place;
      place = parent;
    }
    entries_[place] = moving;
    places_[moving.point] = place;
  }

  void MoveDown(int32_t place) {
    const Entry moving = entries_[place];
    const auto size = static_cast<int32_t>(entries_.size());
    for (;;) {
      const int32_t first = place * kWays + 1;
      if (first >= size) break;
      int32_t best = first;
      const int32_t end = first + kWays < size ? first + kWays : size;
      for (int32_t child = first + 1; child < end; ++child)
        if (Before(entries_[child], entries_[best])) best = child;
      if (!Before(entries_[best], moving)) break;
      entries_[place] = entries_[best];
      places_[entries_[place].point] = place;
      place = best;
    }
    entries_[place] = moving;
    places_[moving.point] = place;
  }

  std::vector<Entry> entries_;
  std::vector<int32_t> places_;  // each point's place in entries_, -1 when not held
  uint32_t order_ = 0;
};

}  // namespace polvex
