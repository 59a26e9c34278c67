#include "kernel/model/drawing/placed_labels.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <utility>

#include "kernel/model/geometry/geometry.h"

namespace polvex {
namespace {

// Cells of 32 x 16 pixels, wider than high as texts are: a label meets few
// cells, and few labels share one.
constexpr int kCellShiftX = 5, kCellShiftY = 4;
constexpr int kFirstCellBits = 8;
constexpr long long kMaxCellsPerLabel = 256;
// The cells found by index reach this far beyond the surface, where the
// labels of objects at its edge hang over.
constexpr int kDenseMarginPixels = 64;
// Cells found by index for a pass: an array far larger than its labels could
// fill costs more to clear than the table would.
constexpr long long kMinDenseCells = 4096, kDenseCellsPerLabel = 16, kMaxDenseCells = 1 << 20;
// Points covered over the surface for a pass of many labels: the bits cost
// more to clear than they save for a few.
constexpr long long kPointsPerLabel = 8192, kMaxCoveredPoints = 1 << 25;
// A placed label's number, with whether it is solid upright in the top bit.
constexpr uint32_t kSolidBit = 1u << 31, kNumberMask = kSolidBit - 1;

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
[[gnu::always_inline]] inline bool IsUpright(const TLabelQuad& quad) {
  const TRectI& b = quad.bounds;
  return quad.corners[0] == QPoint(b.left, b.top) && quad.corners[1] == QPoint(b.right, b.top) &&
         quad.corners[2] == QPoint(b.right, b.bottom) && quad.corners[3] == QPoint(b.left, b.bottom);
}

// Whether the quad is upright and neither flat nor a point: two such labels
// overlap exactly when their rectangles meet.
[[gnu::always_inline]] inline bool IsSolidUpright(const TLabelQuad& quad) {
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

uint32_t Tagged(uint32_t number, bool solid) { return number | (solid ? kSolidBit : 0); }

int Widened(int pixels, int by) { return ClampToPixel(static_cast<long long>(pixels) + by); }

}  // namespace

bool LabelsOverlap(const TLabelQuad& a, const TLabelQuad& b) {
  return BoundsMeet(a.bounds, b.bounds) && MeetingLabelsOverlap(a, b);
}

PlacedLabels::CellSpan PlacedLabels::SpanOf(const TRectI& bounds) {
  CellSpan span{CellX(bounds.left), CellY(bounds.top), CellX(bounds.right), CellY(bounds.bottom), false};
  span.oversized = span.Count() > kMaxCellsPerLabel;
  return span;
}

const uint32_t* PlacedLabels::DenseHead(int cx, int cy) const {
  if (cx < dense_.left || cx > dense_.right || cy < dense_.top || cy > dense_.bottom) return nullptr;
  return &heads_[static_cast<size_t>(cy - dense_.top) * static_cast<size_t>(denseWidth_) +
                 static_cast<size_t>(cx - dense_.left)];
}

uint32_t* PlacedLabels::DenseHead(int cx, int cy) {
  return const_cast<uint32_t*>(std::as_const(*this).DenseHead(cx, cy));
}

uint32_t PlacedLabels::NewestIn(int cx, int cy) const {
  if (const uint32_t* head = DenseHead(cx, cy)) return *head;
  return cells_.empty() ? kNone : cells_[Probe(CellKey(cx, cy))].newest;
}

size_t PlacedLabels::Home(uint64_t key) const {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - cellBits_));
}

size_t PlacedLabels::Probe(uint64_t key) const {
  const size_t mask = cells_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask)
    if (cells_[i].newest == kNone || cells_[i].key == key) return i;
}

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

template <typename Visit>
inline bool PlacedLabels::AnyCell(const CellSpan& span, Visit&& visit) const {
  if (Dense(span)) {
    const size_t width = static_cast<size_t>(span.right - span.left) + 1;
    const uint32_t* row = DenseHead(span.left, span.top);
    for (int cy = span.top;; ++cy) {
      for (size_t i = 0; i < width; ++i)
        if (visit(row[i], span.left + static_cast<int>(i), cy)) return true;
      if (cy == span.bottom) return false;
      row += denseWidth_;
    }
  }
  for (int cy = span.top; cy <= span.bottom; ++cy)
    for (int cx = span.left; cx <= span.right; ++cx)
      if (visit(NewestIn(cx, cy), cx, cy)) return true;
  return false;
}

template <typename Test>
inline bool PlacedLabels::AnyMeeting(const TRectI& bounds, const CellSpan& span, Test&& test) const {
  if (span.oversized) {
    for (uint32_t number = 0; number < labels_.size(); ++number)
      if (BoundsMeet(labels_[number].bounds, bounds) && test(number, IsSolidUpright(labels_[number]))) return true;
    return false;
  }
  for (uint32_t tagged : oversized_) {
    const uint32_t number = tagged & kNumberMask;
    if (BoundsMeet(labels_[number].bounds, bounds) && test(number, (tagged & kSolidBit) != 0)) return true;
  }
  return AnyCell(span, [&](uint32_t entry, int cx, int cy) {
    for (; entry != kNone; entry = entries_[entry].next) {
      const Entry& e = entries_[entry];
      // A label filed in several of the cells is looked at in the first cell
      // both labels share only.
      if (BoundsMeet(e.bounds, bounds) && (cx == span.left || cx == CellX(e.bounds.left)) &&
          (cy == span.top || cy == CellY(e.bounds.top)) && test(e.label & kNumberMask, (e.label & kSolidBit) != 0))
        return true;
    }
    return false;
  });
}

inline bool PlacedLabels::Collides(const TLabelQuad& label, bool solid, const CellSpan& span) const {
  return AnyMeeting(label.bounds, span, [&](uint32_t placed, bool placedSolid) {
    return (solid && placedSolid) || MeetingLabelsOverlap(label, labels_[placed]);
  });
}

bool PlacedLabels::Collides(const TLabelQuad& label) {
  const bool solid = IsSolidUpright(label);
  const CellSpan span = SpanOf(label.bounds);
  // Labels that cover points are not yet in the cells: those there cover none.
  if (ByPoints(label.bounds, solid))
    return points_.AnyCovered(label.bounds) || (notByPoints_ > 0 && Collides(label, solid, span));
  FileAll();
  return Collides(label, solid, span);
}

bool PlacedLabels::UprightMeets(const TRectI& area) {
  const auto upright = [&](uint32_t placed, bool placedSolid) { return placedSolid || IsUpright(labels_[placed]); };
  const CellSpan span = SpanOf(area);
  if (coveringPoints_ && points_.Holds(area))
    return points_.AnyCovered(area) || (notByPoints_ > 0 && AnyMeeting(area, span, upright));
  FileAll();
  return AnyMeeting(area, span, upright);
}

void PlacedLabels::Reserve(size_t count, int surfaceWidth, int surfaceHeight) {
  labels_.reserve(count);
  entries_.reserve(3 * count);
  if (count == 0 || !labels_.empty() || surfaceWidth <= 0 || surfaceHeight <= 0) return;
  const TRectI area{-kDenseMarginPixels, -kDenseMarginPixels, Widened(surfaceWidth - 1, kDenseMarginPixels),
                    Widened(surfaceHeight - 1, kDenseMarginPixels)};
  const long long points =
      (static_cast<long long>(area.right) - area.left + 1) * (static_cast<long long>(area.bottom) - area.top + 1);
  if (points <= kMaxCoveredPoints && static_cast<long long>(count) * kPointsPerLabel >= points) {
    points_.Reset(area);
    coveringPoints_ = true;
  }
  const CellSpan span = SpanOf(area);
  const long long fill = static_cast<long long>(std::min<size_t>(count, kMaxDenseCells)) * kDenseCellsPerLabel;
  if (span.Count() > std::clamp(fill, kMinDenseCells, kMaxDenseCells)) return;
  dense_ = span;
  denseWidth_ = span.right - span.left + 1;
  heads_.assign(static_cast<size_t>(span.Count()), kNone);
}

uint32_t PlacedLabels::Keep(const TLabelQuad& label) {
  if (labels_.size() > kNumberMask) throw std::length_error("too many labels in one pass");
  labels_.push_back(label);
  return static_cast<uint32_t>(labels_.size() - 1);
}

void PlacedLabels::FileIn(int cx, int cy, uint32_t tagged, const TRectI& bounds) {
  uint32_t* head = DenseHead(cx, cy);
  if (!head) {
    const uint64_t key = CellKey(cx, cy);
    Cell& cell = cells_[Probe(key)];
    if (cell.newest == kNone) {
      cell.key = key;
      ++cellsUsed_;
    }
    head = &cell.newest;
  }
  entries_.push_back({bounds, tagged, *head});
  *head = static_cast<uint32_t>(entries_.size() - 1);
}

void PlacedLabels::File(uint32_t tagged, const TRectI& bounds, const CellSpan& span) {
  if (Dense(span)) {
    const size_t width = static_cast<size_t>(span.right - span.left) + 1;
    size_t row = static_cast<size_t>(DenseHead(span.left, span.top) - heads_.data());
    for (int cy = span.top; cy <= span.bottom; ++cy, row += static_cast<size_t>(denseWidth_))
      for (size_t i = 0; i < width; ++i) {
        uint32_t& head = heads_[row + i];
        entries_.push_back({bounds, tagged, head});
        head = static_cast<uint32_t>(entries_.size() - 1);
      }
    return;
  }
  // Every cell may be new to the table; none moves while the label is filed.
  MakeRoom(static_cast<size_t>(span.Count()));
  for (int cy = span.top; cy <= span.bottom; ++cy)
    for (int cx = span.left; cx <= span.right; ++cx) FileIn(cx, cy, tagged, bounds);
}

inline void PlacedLabels::FileTagged(uint32_t tagged, const TRectI& bounds, const CellSpan& span) {
  if (span.oversized) oversized_.push_back(tagged);
  else File(tagged, bounds, span);
}

inline void PlacedLabels::Add(const TLabelQuad& label, bool solid, const CellSpan& span) {
  FileAll();
  FileTagged(Tagged(Keep(label), solid), label.bounds, span);
  ++notByPoints_;
}

inline void PlacedLabels::AddByPoints(const TLabelQuad& label) {
  const uint32_t tagged = Tagged(Keep(label), true);
  points_.Cover(label.bounds);
  if (filingAll_) FileTagged(tagged, label.bounds, SpanOf(label.bounds));
  else byPointsOnly_.push_back(tagged);
}

void PlacedLabels::FileAll() {
  if (filingAll_) return;
  filingAll_ = true;
  for (uint32_t tagged : byPointsOnly_) {
    const TRectI& bounds = labels_[tagged & kNumberMask].bounds;
    FileTagged(tagged, bounds, SpanOf(bounds));
  }
  byPointsOnly_ = {};
}

void PlacedLabels::Add(const TLabelQuad& label) {
  const bool solid = IsSolidUpright(label);
  if (ByPoints(label.bounds, solid)) AddByPoints(label);
  else Add(label, solid, SpanOf(label.bounds));
}

bool PlacedLabels::Place(const TLabelQuad& label) {
  const bool solid = IsSolidUpright(label);
  if (ByPoints(label.bounds, solid)) {
    if (points_.AnyCovered(label.bounds)) return false;
    if (notByPoints_ > 0 && Collides(label, solid, SpanOf(label.bounds))) return false;
    AddByPoints(label);
    return true;
  }
  FileAll();
  const CellSpan span = SpanOf(label.bounds);
  if (Collides(label, solid, span)) return false;
  Add(label, solid, span);
  return true;
}

}  // namespace polvex
