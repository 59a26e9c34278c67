#pragma once
// TCVSearchRecords: the graph as the least-price search walks it, in one
// block. Every point has a record (its working label, its place in the heap,
// the road that set the label, the number of its arcs) followed right away by
// the arcs that leave it, each with its price in that direction, the record
// of the point it reaches and its road; so taking a point from the heap reads
// one run of memory, and an arc leads straight to the record it offers its
// price to. A label belongs to the search whose stamp its record carries: a
// new search takes a new stamp, and nothing needs clearing between searches.
// Arcs that can never lower a label (price 0 or less, NaN, kGeoInfinity and
// above, a road from a point to itself) are left out; the others leave a
// point in the order of its roads. Kept in process memory, rebuilt once roads
// were added, and released when the graph goes into its scratch file.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "kernel/roads/owned_block.h"

namespace polvex {

struct TCVRoad;

struct TCVSearchRecord {
  double label;
  int32_t place;     // in the heap, -1 when not waiting
  int32_t prevRoad;  // the road that set the label
  int32_t arcCount;
  uint32_t stamp;    // the search the label belongs to
};

struct TCVSearchArc {
  double price;
  int32_t to;  // the record of the point it reaches
  int32_t road;
};

class TCVSearchRecords {
 public:
  // From the roads in their order; every point unlabelled.
  void Build(int32_t pointCount, const TCVRoad* roads, int32_t roadCount);
  // Gives the memory back; no point has a record until the next Build.
  void Release();
  size_t ByteSize() const;

  // The points the records were built for.
  int32_t PointCount() const { return static_cast<int32_t>(offsets_.size()); }
  // Where a point's record starts (point below PointCount()).
  int32_t RecordOf(int32_t point) const { return offsets_[static_cast<size_t>(point)]; }

  // Starts a search: every label so far belongs to an earlier one.
  void NewSearch();
  uint32_t Stamp() const { return stamp_; }

  TCVSearchRecord& At(int32_t record) {
    return *std::launder(reinterpret_cast<TCVSearchRecord*>(block_.get() + Bytes(record)));
  }
  const TCVSearchRecord& At(int32_t record) const {
    return *std::launder(reinterpret_cast<const TCVSearchRecord*>(block_.get() + Bytes(record)));
  }
  const TCVSearchArc* ArcsOf(int32_t record) const {
    return std::launder(reinterpret_cast<const TCVSearchArc*>(block_.get() + Bytes(record) + sizeof(TCVSearchRecord)));
  }
  // A point's record when the current search labelled it, else null.
  const TCVSearchRecord* Labelled(int32_t point) const;

 private:
  static constexpr size_t kWord = 8;  // records are addressed in words
  static size_t Bytes(int32_t record) { return static_cast<size_t>(record) * kWord; }

  TOwnedBlock<std::byte> block_;
  size_t blockBytes_ = 0;
  std::vector<int32_t> offsets_;
  uint32_t stamp_ = 0;
};

}  // namespace polvex
