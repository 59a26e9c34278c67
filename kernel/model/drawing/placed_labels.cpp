#include "kernel/model/drawing/placed_labels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "kernel/model/geometry/geometry.h"

namespace polvex {
namespace {

// Cells of 32 x 16 pixels, wider than high as texts are: a label meets few
// cells, and few labels share one.
constexpr int kCellShiftX = 5, kCellShiftY = 4;
constexpr int kFirstCellBits = 8;
constexpr long long kMaxCellsPerLabel = 256;

TPointD ToPointD(const QPoint& p) { return {static_cast<double>(p.x()), static_cast<double>(p.y())}; }

bool EdgesCross(const TLabelQuad& a, const TLabelQuad& b) {
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j) {
      TPointD crossing;
      if (SegCross(crossing, ToPointD(a.corners[i]), ToPointD(a.corners[(i + 1) % 4]), ToPointD(b.corners[j]),
                   ToPointD(b.corners[(j + 1) % 4])))
        return true;
    }
  return false;
}

bool CornerInside(const QPoint& corner, const TLabelQuad& quad) {
  const TPointD ring[] = {ToPointD(quad.corners[0]), ToPointD(quad.corners[1]), ToPointD(quad.corners[2]),
                          ToPointD(quad.corners[3]), ToPointD(quad.corners[0])};
  return PointInRing(ToPointD(corner), ring, 5) != 0;
}

// Whether the quad is the rectangle of its bounds, corners in their order.
bool IsUpright(const TLabelQuad& quad) {
  const TRectI& b = quad.bounds;
  return quad.corners[0] == QPoint(b.left, b.top) && quad.corners[1] == QPoint(b.right, b.top) &&
         quad.corners[2] == QPoint(b.right, b.bottom) && quad.corners[3] == QPoint(b.left, b.bottom);
}

// Whether the quad is upright and neither flat nor a point: two such labels
// overlap exactly when their rectangles meet.
bool IsSolidUpright(const TLabelQuad& quad) {
  return quad.bounds.left < quad.bounds.right && quad.bounds.top < quad.bounds.bottom && IsUpright(quad);
}

// Whether two rectangles meet, touching counts.
bool BoundsMeet(const TRectI& a, const TRectI& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Whether two labels whose bounds meet overlap: without crossing edges,
// meeting labels lie one inside the other.
bool MeetingLabelsOverlap(const TLabelQuad& a, const TLabelQuad& b) {
  return EdgesCross(a, b) || CornerInside(a.corners[0], b) || CornerInside(b.corners[0], a);
}

long long CellX(int x) { return static_cast<long long>(x) >> kCellShiftX; }
long long CellY(int y) { return static_cast<long long>(y) >> kCellShiftY; }

uint64_t CellKey(long long cx, long long cy) {
  return static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32 | static_cast<uint32_t>(cy);
}

}  // namespace

bool LabelsOverlap(const TLabelQuad& a, const TLabelQuad& b) {
  return BoundsMeet(a.bounds, b.bounds) && MeetingLabelsOverlap(a, b);
}

bool PlacedLabels::Oversized(const TRectI& bounds) const {
  return (CellX(bounds.right) - CellX(bounds.left) + 1) * (CellY(bounds.bottom) - CellY(bounds.top) + 1) >
         kMaxCellsPerLabel;
}

size_t PlacedLabels::Home(uint64_t key) const {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - cellBits_));
}

size_t PlacedLabels::Probe(uint64_t key) const {
  const size_t mask = cells_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask)
    if (cells_[i].newest == kNone || cells_[i].key == key) return i;
}

uint32_t PlacedLabels::NewestIn(uint64_t key) const { return cells_.empty() ? kNone : cells_[Probe(key)].newest; }

void PlacedLabels::MakeRoom(size_t more) {
  const size_t needed = cellsUsed_ + more;
  if (2 * needed > cells_.size()) Regrow(std::max<size_t>(size_t{1} << kFirstCellBits, std::bit_ceil(4 * needed)));
}

void PlacedLabels::Regrow(size_t size) {
  std::vector<Cell> old = std::exchange(cells_, std::vector<Cell>(size));
  cellBits_ = std::countr_zero(size);
  for (const Cell& cell : old)
    if (cell.newest != kNone) cells_[Probe(cell.key)] = cell;
}

void PlacedLabels::FileAt(size_t place, uint64_t key, uint32_t label, const TRectI& bounds) {
  Cell& cell = cells_[place];
  if (cell.newest == kNone) {
    cell.key = key;
    ++cellsUsed_;
  }
  entries_.push_back({bounds, label, cell.newest});
  cell.newest = static_cast<uint32_t>(entries_.size() - 1);
}

template <typename Test>
bool PlacedLabels::AnyMeeting(const TRectI& bounds, Test&& test) const {
  // The tests are exact and cheap to repeat: a label filed in several of the
  // cells is simply looked at again.
  for (uint32_t index : oversized_)
    if (BoundsMeet(bounds_[index], bounds) && test(index)) return true;
  if (Oversized(bounds)) {
    for (uint32_t index = 0; index < labels_.size(); ++index)
      if (BoundsMeet(bounds_[index], bounds) && test(index)) return true;
    return false;
  }
  for (long long cx = CellX(bounds.left); cx <= CellX(bounds.right); ++cx)
    for (long long cy = CellY(bounds.top); cy <= CellY(bounds.bottom); ++cy)
      for (uint32_t e = NewestIn(CellKey(cx, cy)); e != kNone; e = entries_[e].next)
        if (BoundsMeet(entries_[e].bounds, bounds) && test(entries_[e].label)) return true;
  return false;
}

bool PlacedLabels::Collides(const TLabelQuad& label) const {
  const bool solid = IsSolidUpright(label);
  return AnyMeeting(label.bounds, [&](uint32_t placed) {
    return (solid && solidUpright_[placed]) || MeetingLabelsOverlap(label, labels_[placed]);
  });
}

bool PlacedLabels::UprightMeets(const TRectI& area) const {
  return AnyMeeting(area, [&](uint32_t placed) { return IsUpright(labels_[placed]); });
}

void PlacedLabels::Reserve(size_t count) {
  labels_.reserve(count);
  bounds_.reserve(count);
  solidUpright_.reserve(count);
  entries_.reserve(2 * count);
}

uint32_t PlacedLabels::Keep(const TLabelQuad& label, bool solid) {
  const auto index = static_cast<uint32_t>(labels_.size());
  labels_.push_back(label);
  bounds_.push_back(label.bounds);
  solidUpright_.push_back(solid ? 1 : 0);
  return index;
}

void PlacedLabels::Add(const TLabelQuad& label) {
  const TRectI& b = label.bounds;
  const uint32_t index = Keep(label, IsSolidUpright(label));
  if (Oversized(b)) {
    oversized_.push_back(index);
    return;
  }
  MakeRoom(static_cast<size_t>((CellX(b.right) - CellX(b.left) + 1) * (CellY(b.bottom) - CellY(b.top) + 1)));
  for (long long cx = CellX(b.left); cx <= CellX(b.right); ++cx)
    for (long long cy = CellY(b.top); cy <= CellY(b.bottom); ++cy) {
      const uint64_t key = CellKey(cx, cy);
      FileAt(Probe(key), key, index, b);
    }
}

bool PlacedLabels::Place(const TLabelQuad& label) {
  const TRectI& b = label.bounds;
  if (Oversized(b)) {
    if (Collides(label)) return false;
    Add(label);
    return true;
  }
  const bool solid = IsSolidUpright(label);
  const auto overlaps = [&](uint32_t placed) {
    return (solid && solidUpright_[placed]) || MeetingLabelsOverlap(label, labels_[placed]);
  };
  for (uint32_t index : oversized_)
    if (BoundsMeet(bounds_[index], b) && overlaps(index)) return false;
  MakeRoom(static_cast<size_t>((CellX(b.right) - CellX(b.left) + 1) * (CellY(b.bottom) - CellY(b.top) + 1)));
  // The cells' places, found while looking for a collision, for filing the label after.
  struct Found {
    uint64_t key;
    size_t place;
  };
  std::array<Found, kMaxCellsPerLabel> found;
  size_t count = 0;
  for (long long cx = CellX(b.left); cx <= CellX(b.right); ++cx)
    for (long long cy = CellY(b.top); cy <= CellY(b.bottom); ++cy) {
      const uint64_t key = CellKey(cx, cy);
      const size_t place = Probe(key);
      for (uint32_t e = cells_[place].newest; e != kNone; e = entries_[e].next) {
        const Entry& entry = entries_[e];
        if (BoundsMeet(entry.bounds, b) && overlaps(entry.label)) return false;
      }
      found[count++] = {key, place};
    }
  const uint32_t index = Keep(label, solid);
  for (size_t i = 0; i < count; ++i) {
    // A place found free may since hold another of the label's cells: it is looked up again.
    const Cell& cell = cells_[found[i].place];
    const size_t place = cell.newest != kNone && cell.key == found[i].key ? found[i].place : Probe(found[i].key);
    FileAt(place, found[i].key, index, b);
  }
  return true;
}

}  // namespace polvex
