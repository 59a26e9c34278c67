#include "kernel/model/geometry/zone_cover.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace polvex {

namespace {

// Fewer vertices are widened in less time than the cells take to mark.
constexpr size_t kFewestVertices = 2000;
// Cells for each vertex: fine enough to tell a spike's tip from its
// neighbours', few enough to mark in about the time of widening the vertices.
constexpr double kCellsPerVertex = 64;
// At most this many cells (two numbers each) whatever the vertices.
constexpr double kMostCells = 1 << 23;
// A disc spans at most this many rows of cells, however dense the vertices.
constexpr double kFinestCellsPerDistance = 64;
// Coarser cells than this fraction of the distance hide hardly any band.
constexpr double kCoarsestCellsPerDistance = 4;
// Walking an outline through more cells than this takes seconds.
constexpr double kMostCellsWalked = 4e8;
// How near a segment passes a cell to be taken as passing through it, in
// cells: more than the rounding of the walk.
constexpr double kHair = 1e-6;
// A cell's marks: a segment passes through it; the even-odd flips at it.
constexpr unsigned char kPassed = 1, kFlip = 2;

// The squared distance from each place to the nearest place whose cost is 0,
// given a cost of 0 or infinity at each (Felzenszwalb and Huttenlocher's lower
// envelope of parabolas), over `count` places `stride` apart in `values`.
void DistanceAlong(float* values, size_t count, size_t stride, std::vector<double>& cost, std::vector<size_t>& apex,
                   std::vector<double>& from) {
  cost.resize(count);
  apex.resize(count);
  from.resize(count + 1);
  for (size_t i = 0; i < count; ++i) cost[i] = values[i * stride];
  const double infinity = std::numeric_limits<double>::infinity();
  size_t parabolas = 0;
  for (size_t q = 0; q < count; ++q) {
    if (cost[q] == infinity) continue;
    while (parabolas > 0) {
      const size_t p = apex[parabolas - 1];
      const double meet = ((cost[q] + double(q) * double(q)) - (cost[p] + double(p) * double(p))) / (2.0 * double(q) - 2.0 * double(p));
      if (meet > from[parabolas - 1]) {
        apex[parabolas] = q;
        from[parabolas] = meet;
        ++parabolas;
        break;
      }
      --parabolas;
    }
    if (parabolas == 0) {
      apex[0] = q;
      from[0] = -infinity;
      parabolas = 1;
    }
  }
  if (parabolas == 0) return;  // nothing uncovered along this line: all stay infinite
  from[parabolas] = infinity;
  size_t k = 0;
  for (size_t q = 0; q < count; ++q) {
    while (from[k + 1] < double(q)) ++k;
    const double offset = double(q) - double(apex[k]);
    values[q * stride] = static_cast<float>(offset * offset + cost[apex[k]]);
  }
}

}  // namespace

TZoneCover::TZoneCover(const ClipperLib::IntRect& box, double delta, double radius, double step)
    : delta_(delta), radius_(radius), step_(step) {
  // A margin of two cells beyond the zone keeps the border unmarked.
  const double width = double(box.right - box.left) + 2 * delta, height = double(box.bottom - box.top) + 2 * delta;
  originX_ = double(box.left) - delta - 2 * step_;
  originY_ = double(box.top) - delta - 2 * step_;
  columns_ = static_cast<size_t>(std::ceil(width / step_)) + 4;
  rows_ = static_cast<size_t>(std::ceil(height / step_)) + 4;
}

TZoneCover TZoneCover::ForDiscs(const ClipperLib::IntRect& box, size_t vertices, double delta, double radius) {
  if (vertices < kFewestVertices || !(radius > 0)) return {};
  const double width = double(box.right - box.left) + 2 * delta, height = double(box.bottom - box.top) + 2 * delta;
  const double step = std::max({std::sqrt(width * height / (kCellsPerVertex * double(vertices))),
                                std::sqrt(width * height / kMostCells), delta / kFinestCellsPerDistance});
  if (!(step > 0) || step > delta / kCoarsestCellsPerDistance) return {};
  TZoneCover cover(box, delta, radius, step);
  cover.discs_.assign(cover.rows_ * (cover.columns_ + 1), 0);
  return cover;
}

TZoneCover TZoneCover::ForOutlines(const ClipperLib::IntRect& box, double reach, double delta, double radius) {
  if (!(radius > 0)) return {};
  const double step = radius / std::numbers::sqrt2;
  const double width = double(box.right - box.left) + 2 * delta, height = double(box.bottom - box.top) + 2 * delta;
  if ((width / step + 4) * (height / step + 4) > kMostCells || reach / step > kMostCellsWalked) return {};
  TZoneCover cover(box, delta, radius, step);
  cover.marks_.assign(cover.rows_ * (cover.columns_ + 1), 0);
  return cover;
}

void TZoneCover::AddDisc(const ClipperLib::IntPoint& centre) {
  if (discs_.empty()) return;
  const double x = double(centre.X) - originX_, y = double(centre.Y) - originY_;
  const auto firstRow = static_cast<long long>(std::floor((y - radius_) / step_));
  const auto lastRow = static_cast<long long>(std::floor((y + radius_) / step_));
  for (long long row = std::max(firstRow, 0LL); row <= lastRow && row < static_cast<long long>(rows_); ++row) {
    // The row's edge farther from the centre bounds the chord that holds
    // whole cells.
    const double farther = std::max(std::abs(double(row) * step_ - y), std::abs(double(row + 1) * step_ - y));
    if (farther >= radius_) continue;
    const double half = std::sqrt(radius_ * radius_ - farther * farther);
    const auto first = static_cast<long long>(std::ceil((x - half) / step_));
    const auto last = static_cast<long long>(std::floor((x + half) / step_)) - 1;
    if (first > last || first < 0 || last >= static_cast<long long>(columns_)) continue;
    int* line = &discs_[static_cast<size_t>(row) * (columns_ + 1)];
    ++line[first];
    --line[last + 1];
  }
}

void TZoneCover::AddSegment(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
  if (marks_.empty()) return;
  double ax = Column(double(a.X)), ay = Row(double(a.Y)), bx = Column(double(b.X)), by = Row(double(b.Y));
  if (ay > by) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const double last = double(rows_ - 1), lastColumn = double(columns_ - 1);
  const double firstRow = std::clamp(std::floor(ay - kHair), 0.0, last), lastRow = std::clamp(std::floor(by + kHair), 0.0, last);
  for (double row = firstRow; row <= lastRow; ++row) {
    // The stretch of the segment within the row (all of it when level).
    const double from = std::max(ay, row), to = std::min(by, row + 1);
    double x0 = ax, x1 = bx;
    if (by > ay) {
      x0 = ax + (bx - ax) * (std::clamp(from, ay, by) - ay) / (by - ay);
      x1 = ax + (bx - ax) * (std::clamp(to, ay, by) - ay) / (by - ay);
    }
    const double first = std::clamp(std::floor(std::min(x0, x1) - kHair), 0.0, lastColumn);
    const double end = std::clamp(std::floor(std::max(x0, x1) + kHair), 0.0, lastColumn);
    unsigned char* line = &marks_[static_cast<size_t>(row) * (columns_ + 1)];
    for (auto column = static_cast<size_t>(first); column <= static_cast<size_t>(end); ++column) line[column] |= kPassed;
  }
}

void TZoneCover::AddRingEdge(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
  if (marks_.empty()) return;
  const double ax = Column(double(a.X)), ay = Row(double(a.Y)), bx = Column(double(b.X)), by = Row(double(b.Y));
  if (ay == by) return;
  // The rows whose centre line the edge crosses, a vertex counted with the
  // edge above it only; each crossing flips the centres to its left.
  const double low = std::min(ay, by), high = std::max(ay, by);
  const double firstRow = std::max(std::ceil(low - 0.5), 0.0), endRow = std::min(std::ceil(high - 0.5), double(rows_));
  for (double row = firstRow; row < endRow; ++row) {
    const double x = ax + (bx - ax) * (row + 0.5 - ay) / (by - ay);
    // The centres left of x: columns 0 to left - 1.
    const auto left = static_cast<size_t>(std::clamp(std::ceil(x - 0.5), 0.0, double(columns_)));
    marks_[static_cast<size_t>(row) * (columns_ + 1) + left] ^= kFlip;
  }
}

void TZoneCover::Finish() {
  if (!Active()) return;
  const float infinity = std::numeric_limits<float>::infinity();
  distance_.assign(rows_ * columns_, 0);
  for (size_t row = 0; row < rows_; ++row) {
    const size_t at = row * (columns_ + 1);
    // Inside the rings: an odd number of flips right of the cell.
    bool inside = false;
    for (size_t column = columns_; !marks_.empty() && column-- > 0;) {
      inside ^= (marks_[at + column + 1] & kFlip) != 0;
      if (inside || (marks_[at + column] & kPassed)) distance_[row * columns_ + column] = infinity;
    }
    int covering = 0;
    for (size_t column = 0; !discs_.empty() && column < columns_; ++column) {
      covering += discs_[at + column];
      if (covering > 0) distance_[row * columns_ + column] = infinity;
    }
    for (size_t column = 0; column < columns_; ++column)
      if (row == 0 || column == 0 || row + 1 == rows_ || column + 1 == columns_) distance_[row * columns_ + column] = 0;
  }
  discs_.clear();
  discs_.shrink_to_fit();
  marks_.clear();
  marks_.shrink_to_fit();
  std::vector<double> cost, from;
  std::vector<size_t> apex;
  for (size_t column = 0; column < columns_; ++column) DistanceAlong(&distance_[column], rows_, columns_, cost, apex, from);
  for (size_t row = 0; row < rows_; ++row) DistanceAlong(&distance_[row * columns_], columns_, 1, cost, apex, from);
  for (float& d : distance_) d = std::sqrt(d);
}

size_t TZoneCover::Cell(double x, double y, bool& inside) const {
  const double column = std::floor((x - originX_) / step_), row = std::floor((y - originY_) / step_);
  inside = column >= 0 && row >= 0 && column < double(columns_) && row < double(rows_);
  return inside ? static_cast<size_t>(row) * columns_ + static_cast<size_t>(column) : 0;
}

bool TZoneCover::BandCovered(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const {
  if (!Active() || distance_.empty()) return false;
  const double ax = double(a.X), ay = double(a.Y), dx = double(b.X) - ax, dy = double(b.Y) - ay;
  // Samples a cell apart: every point of the segment lies within half a cell
  // of one, and every point of a sample's cell within half a diagonal of its
  // centre, as every point of an uncovered cell of that cell's centre.
  const auto samples = static_cast<size_t>(std::ceil(std::hypot(dx, dy) / step_));
  const double clear = (delta_ + step_ / 2) / step_ + std::numbers::sqrt2;
  for (size_t i = 0; i <= samples; ++i) {
    const double t = samples ? double(i) / double(samples) : 0;
    bool inside = false;
    const size_t cell = Cell(ax + t * dx, ay + t * dy, inside);
    if (!inside || !(distance_[cell] > clear)) return false;
  }
  return true;
}

double TZoneCover::Clearance(const ClipperLib::IntPoint& p) const {
  if (distance_.empty()) return 0;
  bool inside = false;
  const size_t cell = Cell(double(p.X), double(p.Y), inside);
  return inside ? double(distance_[cell]) * step_ : 0;
}

ClipperLib::Paths TZoneCover::Region() const {
  ClipperLib::Paths rectangles;
  if (!Active() || distance_.empty()) return rectangles;
  struct Run {
    size_t first, last, fromRow;
  };
  std::vector<Run> open, runs;
  const auto close = [&](const Run& run, size_t toRow) {
    const auto at = [&](size_t column, size_t row) {
      return ClipperLib::IntPoint(std::llround(originX_ + double(column) * step_), std::llround(originY_ + double(row) * step_));
    };
    rectangles.push_back({at(run.first, run.fromRow), at(run.last + 1, run.fromRow), at(run.last + 1, toRow),
                          at(run.first, toRow)});
  };
  for (size_t row = 0; row <= rows_; ++row) {
    runs.clear();
    for (size_t column = 0; row < rows_ && column < columns_; ++column) {
      if (!(distance_[row * columns_ + column] > 0)) continue;
      if (!runs.empty() && runs.back().last + 1 == column)
        runs.back().last = column;
      else
        runs.push_back({column, column, row});
    }
    // A run the same as one of the row before extends its rectangle.
    size_t kept = 0;
    for (Run& run : runs) {
      while (kept < open.size() && open[kept].first < run.first) close(open[kept++], row);
      if (kept < open.size() && open[kept].first == run.first && open[kept].last == run.last) run.fromRow = open[kept++].fromRow;
    }
    while (kept < open.size()) close(open[kept++], row);
    open.swap(runs);
  }
  return rectangles;
}

}  // namespace polvex
