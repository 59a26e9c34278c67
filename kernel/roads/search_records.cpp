#include "kernel/roads/search_records.h"

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/roads/road_graph.h"

namespace polvex {

namespace {

static_assert(sizeof(TCVSearchRecord) == 24 && sizeof(TCVSearchArc) == 16);
static_assert(alignof(TCVSearchRecord) <= 8 && alignof(TCVSearchArc) <= 8);
constexpr int64_t kRecordWords = sizeof(TCVSearchRecord) / 8;
constexpr int64_t kArcWords = sizeof(TCVSearchArc) / 8;

bool CanLowerALabel(double price) { return price > 0 && price < kGeoInfinity; }

// Calls arc(from, to, road, price) for every arc of the roads, in road order.
template <typename Arc>
void ForEachArc(const TCVRoad* roads, int32_t roadCount, Arc&& arc) {
  for (int32_t r = 0; r < roadCount; ++r) {
    const TCVRoad& road = roads[r];
    if (road.from == road.to) continue;
    if (CanLowerALabel(road.priceF)) arc(road.from, road.to, r, road.priceF);
    if (CanLowerALabel(road.priceB)) arc(road.to, road.from, r, road.priceB);
  }
}

}  // namespace

// Three passes: the arcs of every point are counted, the records placed with
// room for them, then the arcs written behind their records. A graph's roads
// and points (at most 14 pool slots a road) keep the words below 2^31.
void TCVSearchRecords::Build(int32_t pointCount, const TCVRoad* roads, int32_t roadCount) {
  offsets_.assign(static_cast<size_t>(pointCount), 0);
  ForEachArc(roads, roadCount, [&](int32_t from, int32_t, int32_t, double) { ++offsets_[static_cast<size_t>(from)]; });
  int64_t words = 0;
  for (int32_t& offset : offsets_) {
    const int64_t arcs = offset;
    offset = static_cast<int32_t>(words);
    words += kRecordWords + kArcWords * arcs;
  }
  blockBytes_ = static_cast<size_t>(words) * kWord;
  block_ = NewZeroedBlock<std::byte>(blockBytes_, TBlockUse::kWhole);
  for (const int32_t offset : offsets_)
    new (block_.get() + Bytes(offset)) TCVSearchRecord{kGeoInfinity, -1, -1, 0, 0};
  ForEachArc(roads, roadCount, [&](int32_t from, int32_t to, int32_t road, double price) {
    const int32_t record = offsets_[static_cast<size_t>(from)];
    TCVSearchRecord& owner = At(record);
    const size_t at = Bytes(record) + sizeof(TCVSearchRecord) + sizeof(TCVSearchArc) * static_cast<size_t>(owner.arcCount++);
    new (block_.get() + at) TCVSearchArc{price, offsets_[static_cast<size_t>(to)], road};
  });
  stamp_ = 0;
}

void TCVSearchRecords::Release() {
  block_.reset();
  blockBytes_ = 0;
  std::vector<int32_t>().swap(offsets_);
  stamp_ = 0;
}

size_t TCVSearchRecords::ByteSize() const { return blockBytes_ + offsets_.capacity() * sizeof(int32_t); }

void TCVSearchRecords::NewSearch() {
  if (++stamp_ != 0) return;
  // Stamps went round: every record is made to belong to none of them.
  for (const int32_t offset : offsets_) At(offset).stamp = 0;
  stamp_ = 1;
}

const TCVSearchRecord* TCVSearchRecords::Labelled(int32_t point) const {
  if (point < 0 || point >= PointCount()) return nullptr;
  const TCVSearchRecord& record = At(RecordOf(point));
  return record.stamp == stamp_ && stamp_ != 0 ? &record : nullptr;
}

}  // namespace polvex
