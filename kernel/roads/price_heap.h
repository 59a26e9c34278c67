#pragma once
// TPriceHeap: the working labels of a least-price search and the points
// waiting in it, in the order of their labels; among equal labels the point
// that entered first leaves first, as from a first-in first-out queue. A
// four-way heap with each point's place kept beside its label and the road
// that set it, so that relaxing an arc reads one small record. The points a
// search labelled are listed, so that writing its result into the graph and
// clearing it for the next search visit those points only. Sized for a
// number of points before a search, so that nothing is allocated during one.
#include <cstdint>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TPriceHeap {
 public:
  struct Node {
    double label;
    int32_t place;  // in the heap, -1 when not waiting
    int32_t prevRoad;
  };

  // Room for points 0 .. pointCount-1, all unlabelled.
  void Resize(int32_t pointCount) {
    nodes_.assign(static_cast<size_t>(pointCount), Node{kGeoInfinity, -1, -1});
    touched_.clear();
    touched_.reserve(static_cast<size_t>(pointCount));
    entries_.clear();
    entries_.reserve(static_cast<size_t>(pointCount));
    order_ = 0;
  }
  int32_t Size() const { return static_cast<int32_t>(nodes_.size()); }
  const Node& At(int32_t point) const { return nodes_[point]; }
  // The points labelled since the last Forget, in the order they were first labelled.
  const std::vector<int32_t>& Touched() const { return touched_; }
  // Unlabels every point labelled since the last Forget; `labelled` (empty,
  // with room for every point) receives their list.
  void Forget(std::vector<int32_t>& labelled) {
    for (const int32_t p : touched_) nodes_[p] = Node{kGeoInfinity, -1, -1};
    labelled.swap(touched_);
    touched_.clear();
  }

  bool Empty() const { return entries_.empty(); }

  // Labels a point (the label must be below its current one) and enters it,
  // or moves it up when it is waiting already.
  [[gnu::always_inline]] void Lower(int32_t point, double label, int32_t road) {
    Node& node = nodes_[point];
    if (node.label == kGeoInfinity) touched_.push_back(point);
    node.label = label;
    node.prevRoad = road;
    int32_t place = node.place;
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
    nodes_[point].place = -1;
    const Entry last = entries_.back();
    entries_.pop_back();
    if (!entries_.empty()) {
      entries_.front() = last;
      MoveDown(0);
    }
    return point;
  }

  // Takes every waiting point out, keeping the labels.
  void Drain() {
    for (const Entry& entry : entries_) nodes_[entry.point].place = -1;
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

  void Put(int32_t place, const Entry& entry) {
    entries_[place] = entry;
    nodes_[entry.point].place = place;
  }

  void MoveUp(int32_t place) {
    const Entry moving = entries_[place];
    while (place > 0) {
      const int32_t parent = (place - 1) / kWays;
      if (!Before(moving, entries_[parent])) break;
      Put(place, entries_[parent]);
      place = parent;
    }
    Put(place, moving);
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
      Put(place, entries_[best]);
      place = best;
    }
    Put(place, moving);
  }

  std::vector<Node> nodes_;
  std::vector<int32_t> touched_;
  std::vector<Entry> entries_;
  uint32_t order_ = 0;
};

}  // namespace polvex
