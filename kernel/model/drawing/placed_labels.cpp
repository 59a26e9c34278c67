#include "kernel/model/drawing/placed_labels.h"

#include "kernel/model/geometry/geometry.h"

namespace polvex {
namespace {

constexpr int kCellShift = 6;  // cells of 64 x 64 pixels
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

long long Cell(int coordinate) { return static_cast<long long>(coordinate) >> kCellShift; }

uint64_t CellKey(long long cx, long long cy) {
  return static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32 | static_cast<uint32_t>(cy);
}

}  // namespace

bool LabelsOverlap(const TLabelQuad& a, const TLabelQuad& b) {
  return BoundsMeet(a.bounds, b.bounds) && MeetingLabelsOverlap(a, b);
}

bool PlacedLabels::Oversized(const TRectI& bounds) const {
  return (Cell(bounds.right) - Cell(bounds.left) + 1) * (Cell(bounds.bottom) - Cell(bounds.top) + 1) >
         kMaxCellsPerLabel;
}

template <typename Visit>
void PlacedLabels::ForEachCell(const TRectI& bounds, Visit&& visit) const {
  for (long long cx = Cell(bounds.left); cx <= Cell(bounds.right); ++cx)
    for (long long cy = Cell(bounds.top); cy <= Cell(bounds.bottom); ++cy) visit(CellKey(cx, cy));
}

template <typename Test>
bool PlacedLabels::AnyMeeting(const TRectI& bounds, Test&& test) const {
  // The tests are exact and cheap to repeat: a label filed in several of the
  // cells is simply looked at again.
  auto check = [&](uint32_t index) { return BoundsMeet(bounds_[index], bounds) && test(index); };
  for (uint32_t index : oversized_)
    if (check(index)) return true;
  if (Oversized(bounds)) {
    for (uint32_t index = 0; index < labels_.size(); ++index)
      if (check(index)) return true;
    return false;
  }
  bool hit = false;
  ForEachCell(bounds, [&](uint64_t key) {
    if (hit) return;
    const auto cell = cells_.find(key);
    if (cell == cells_.end()) return;
    for (uint32_t index : cell->second)
      if (check(index)) {
        hit = true;
        return;
      }
  });
  return hit;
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
}

void PlacedLabels::Add(const TLabelQuad& label) {
  const auto index = static_cast<uint32_t>(labels_.size());
  labels_.push_back(label);
  bounds_.push_back(label.bounds);
  solidUpright_.push_back(IsSolidUpright(label));
  if (Oversized(label.bounds)) {
    oversized_.push_back(index);
    return;
  }
  ForEachCell(label.bounds, [&](uint64_t key) { cells_[key].push_back(index); });
}

}  // namespace polvex
