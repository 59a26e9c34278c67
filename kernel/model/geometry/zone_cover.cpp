#include "kernel/model/geometry/zone_cover.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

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

TZoneCover::TZoneCover(const ClipperLib::IntRect& box, size_t vertices, double delta, double radius)
    : delta_(delta), radius_(radius) {
  if (vertices < kFewestVertices || !(radius > 0)) return;
  // A margin of two cells beyond the zone keeps the border uncovered.
  const double width = double(box.right - box.left) + 2 * delta, height = double(box.bottom - box.top) + 2 * delta;
  step_ = std::max({std::sqrt(width * height / (kCellsPerVertex * double(vertices))), std::sqrt(width * height / kMostCells),
                    delta / kFinestCellsPerDistance});
  if (!(step_ > 0) || step_ > delta / kCoarsestCellsPerDistance) return;
  originX_ = double(box.left) - delta - 2 * step_;
  originY_ = double(box.top) - delta - 2 * step_;
  columns_ = static_cast<size_t>(std::ceil(width / step_)) + 4;
  rows_ = static_cast<size_t>(std::ceil(height / step_)) + 4;
  discs_.assign(rows_ * (columns_ + 1), 0);
}

void TZoneCover::AddDisc(const ClipperLib::IntPoint& centre) {
  if (!Active()) return;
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

void TZoneCover::Finish() {
  if (!Active()) return;
  const float infinity = std::numeric_limits<float>::infinity();
  distance_.assign(rows_ * columns_, 0);
  for (size_t row = 0; row < rows_; ++row) {
    int covering = 0;
    for (size_t column = 0; column < columns_; ++column) {
      covering += discs_[row * (columns_ + 1) + column];
      const bool border = row == 0 || column == 0 || row + 1 == rows_ || column + 1 == columns_;
      distance_[row * columns_ + column] = covering > 0 && !border ? infinity : 0;
    }
  }
  discs_.clear();
  discs_.shrink_to_fit();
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
