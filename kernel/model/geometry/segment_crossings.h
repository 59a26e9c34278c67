#pragma once
// How many times the segments of a set of paths cross one another, counted
// or, for many segments, estimated from a sample of pairs: in time that does
// not grow with their number, which tells a caller what sweeping them would
// cost before the sweep starts.
#include <clipper.hpp>

#include <cstddef>
#include <vector>

namespace polvex {

// The segments joining consecutive points of each path.
class TPathSegments {
 public:
  void Add(const ClipperLib::Path& path);
  size_t Count() const { return starts_.empty() ? 0 : starts_.back(); }
  // Every pair counted when there are few enough pairs, else a fixed sample
  // of pairs (the same each time) scaled to all of them. Segments that only
  // touch, share an end or overlap along a line do not cross.
  double Crossings() const;

 private:
  bool Cross(size_t i, size_t j) const;
  const ClipperLib::IntPoint* Start(size_t segment) const;

  std::vector<const ClipperLib::Path*> paths_;
  std::vector<size_t> starts_;  // the number of segments before each path and after the last
};

}  // namespace polvex
