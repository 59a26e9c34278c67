#include "kernel/model/drawing/placed_labels.h"

#include <algorithm>
#include <stdexcept>

#include "kernel/model/geometry/geometry.h"

namespace polvex {
namespace {

// Cells of 32 x 16 pixels, wider than high as texts are: a label meets few
// cells, and few labels share one.
constexpr int kCellShiftX = 5, kCellShiftY = 4;
constexpr long long kMaxCellsPerLabel = 256;
// The cells found by index reach this far beyond the surface, where the
// labels of objects at its edge hang over.
constexpr int kArrayMarginPixels = 64;
// Cells found by index for a pass: an array far larger than its labels could
// fill costs more to clear than hashing the cells would.
constexpr long long kMinArrayCells = 4096, kArrayCellsPerLabel = 16, kMaxArrayCells = 1 << 20;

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

int CellX(int x) { return x >> kCellShiftX; }
int CellY(int y) { return y >> kCellShiftY; }

uint64_t CellKey(int cx, int cy) {
  return static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32 | static_cast<uint32_t>(cy);
}

int Widened(int pixels, int by) { return ClampToPixel(static_cast<long long>(pixels) + by); }

}  // namespace

bool LabelsOverlap(const TLabelQuad& a, const TLabelQuad& b) {
  return BoundsMeet(a.bounds, b.bounds) && MeetingLabelsOverlap(a, b);
}

TPlacedLabels::TCellSpan TPlacedLabels::SpanOf(const TRectI& bounds) {
  return {CellX(bounds.left), CellY(bounds.top), CellX(bounds.right), CellY(bounds.bottom)};
}

bool TPlacedLabels::Oversized(const TCellSpan& span) { return span.Count() > kMaxCellsPerLabel; }

const uint32_t* TPlacedLabels::ArrayHead(int cx, int cy) const {
  if (cx < array_.left || cx > array_.right || cy < array_.top || cy > array_.bottom) return nullptr;
  const auto width = static_cast<size_t>(array_.right - array_.left) + 1;
  return &heads_[static_cast<size_t>(cy - array_.top) * width + static_cast<size_t>(cx - array_.left)];
}

uint32_t TPlacedLabels::NewestIn(int cx, int cy) const {
  if (const uint32_t* head = ArrayHead(cx, cy)) return *head;
  const auto found = offArray_.find(CellKey(cx, cy));
  return found == offArray_.end() ? kNone : found->second;
}

uint32_t& TPlacedLabels::HeadOf(int cx, int cy) {
  if (const uint32_t* head = ArrayHead(cx, cy)) return *const_cast<uint32_t*>(head);
  return offArray_.try_emplace(CellKey(cx, cy), kNone).first->second;
}

template <typename Test>
bool TPlacedLabels::AnyMeeting(const TRectI& bounds, Test&& test) const {
  const TCellSpan span = SpanOf(bounds);
  if (Oversized(span)) {
    for (const TPlaced& placed : labels_)
      if (BoundsMeet(placed.quad.bounds, bounds) && test(placed)) return true;
    return false;
  }
  for (uint32_t number : oversized_)
    if (BoundsMeet(labels_[number].quad.bounds, bounds) && test(labels_[number])) return true;
  for (int cy = span.top; cy <= span.bottom; ++cy)
    for (int cx = span.left; cx <= span.right; ++cx)
      for (uint32_t entry = NewestIn(cx, cy); entry != kNone; entry = entries_[entry].next) {
        const TEntry& e = entries_[entry];
        // A label filed in several of the cells is looked at in the first
        // cell both labels share only.
        if (BoundsMeet(e.bounds, bounds) && (cx == span.left || cx == CellX(e.bounds.left)) &&
            (cy == span.top || cy == CellY(e.bounds.top)) && test(labels_[e.label]))
          return true;
      }
  return false;
}

bool TPlacedLabels::Collides(const TLabelQuad& label, bool solid) const {
  return AnyMeeting(label.bounds, [&](const TPlaced& placed) {
    return (solid && placed.solid) || MeetingLabelsOverlap(label, placed.quad);
  });
}

bool TPlacedLabels::Collides(const TLabelQuad& label) const { return Collides(label, IsSolidUpright(label)); }

bool TPlacedLabels::UprightMeets(const TRectI& area) const {
  return AnyMeeting(area, [](const TPlaced& placed) { return placed.upright; });
}

void TPlacedLabels::Reserve(size_t count, int surfaceWidth, int surfaceHeight) {
  labels_.reserve(count);
  entries_.reserve(2 * count);
  if (count == 0 || !labels_.empty() || surfaceWidth <= 0 || surfaceHeight <= 0) return;
  const TCellSpan span = SpanOf({-kArrayMarginPixels, -kArrayMarginPixels, Widened(surfaceWidth - 1, kArrayMarginPixels),
                                 Widened(surfaceHeight - 1, kArrayMarginPixels)});
  const long long fill = static_cast<long long>(std::min<size_t>(count, kMaxArrayCells)) * kArrayCellsPerLabel;
  if (span.Count() > std::clamp(fill, kMinArrayCells, kMaxArrayCells)) return;
  array_ = span;
  heads_.assign(static_cast<size_t>(span.Count()), kNone);
}

void TPlacedLabels::Add(const TLabelQuad& label, bool solid) {
  if (labels_.size() >= kNone) throw std::length_error("too many labels in one pass");
  const auto number = static_cast<uint32_t>(labels_.size());
  labels_.push_back({label, solid, solid || IsUpright(label)});
  const TCellSpan span = SpanOf(label.bounds);
  if (Oversized(span)) {
    oversized_.push_back(number);
    return;
  }
  for (int cy = span.top; cy <= span.bottom; ++cy)
    for (int cx = span.left; cx <= span.right; ++cx) {
      uint32_t& head = HeadOf(cx, cy);
      entries_.push_back({label.bounds, number, head});
      head = static_cast<uint32_t>(entries_.size() - 1);
    }
}

void TPlacedLabels::Add(const TLabelQuad& label) { Add(label, IsSolidUpright(label)); }

bool TPlacedLabels::Place(const TLabelQuad& label) {
  const bool solid = IsSolidUpright(label);
  if (Collides(label, solid)) return false;
  Add(label, solid);
  return true;
}

}  // namespace polvex
