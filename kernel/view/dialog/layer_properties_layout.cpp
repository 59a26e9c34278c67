/*
 * Keeps the column widths and scroll position and turns them into viewport geometry. The header
 * row is pinned at y 0, data rows from topRow_ follow it one pitch apart, and columns start at x 0
 * from leftColumn_. A one-pixel line after every row and column is counted in each step. CellAt
 * and SizingColumnAt invert the same arithmetic that CellRect uses, so a change to one must be
 * matched in the others.
 */
#include "kernel/view/dialog/layer_properties_layout.h"

#include <algorithm>
#include <cstdlib>

namespace polvex {

namespace {

// One row and its line below: 21 pixels.
constexpr int kRowPitch = TLayerGridLayout::kRowHeight + TLayerGridLayout::kLineWidth;

}  // namespace

void TLayerGridLayout::Reset(int rowCount) {
  for (int c = 0; c < kLayerColumnCount; ++c) widths_[c] = LayerColumns()[c].width;
  // The header row always exists.
  rowCount_ = std::max(rowCount, 1);
  topRow_ = 1;
  leftColumn_ = 0;
}

void TLayerGridLayout::SetColumnWidth(int column, int width) {
  widths_[column] = std::max(width, kMinColumnWidth);
}

void TLayerGridLayout::ScrollTo(int topRow, int leftColumn) {
  // The top row stays a data row, at least 1, even when there are no layer rows.
  topRow_ = std::clamp(topRow, 1, std::max(rowCount_ - 1, 1));
  leftColumn_ = std::clamp(leftColumn, 0, kLayerColumnCount - 1);
}

int TLayerGridLayout::VisibleDataRows(int viewportHeight) {
  // Below the header row, a row is wholly visible when its cell is; its line may be cut.
  return std::max((viewportHeight - kRowHeight) / kRowPitch, 1);
}

int TLayerGridLayout::MaxTopRow(int viewportHeight) const {
  return std::max(rowCount_ - VisibleDataRows(viewportHeight), 1);
}

int TLayerGridLayout::MaxLeftColumn(int viewportWidth) const {
  int used = 0;
  // Walks leftwards from the last column, adding widths; the first column that no longer fits
  // means the grid must be able to scroll to the column just after it.
  for (int c = kLayerColumnCount - 1; c >= 0; --c) {
    used += widths_[c] + kLineWidth;
    if (used - kLineWidth > viewportWidth) return std::min(c + 1, kLayerColumnCount - 1);
  }
  return 0;
}

int TLayerGridLayout::ColumnLeft(int column) const {
  int left = 0;
  for (int c = leftColumn_; c < column; ++c) left += widths_[c] + kLineWidth;
  for (int c = column; c < leftColumn_; ++c) left -= widths_[c] + kLineWidth;
  return left;
}

// With topRow_ 3, row 3 starts at 21 and row 4 at 42; rows above topRow_ get tops of 0 or less.
int TLayerGridLayout::RowTop(int row) const { return row == 0 ? 0 : (row - topRow_ + 1) * kRowPitch; }

TRectI TLayerGridLayout::CellRect(int column, int row) const {
  const int left = ColumnLeft(column), top = RowTop(row);
  return {left, top, left + widths_[column], top + kRowHeight};
}

TLayerGridLayout::TCell TLayerGridLayout::CellAt(QPoint point) const {
  TCell cell;
  int left = 0;
  for (int c = leftColumn_; c < kLayerColumnCount && cell.column < 0; ++c) {
    // A column's hit area includes its right-hand line.
    if (point.x() >= left && point.x() < left + widths_[c] + kLineWidth) cell.column = c;
    left += widths_[c] + kLineWidth;
  }
  if (point.y() < 0) return cell;
  // Points above 21 hit the header; y 50 with topRow_ 1 gives row 1 + 29 / 21 = 2.
  const int row = point.y() < kRowPitch ? 0 : topRow_ + (point.y() - kRowPitch) / kRowPitch;
  if (row < rowCount_) cell.row = row;
  return cell;
}

int TLayerGridLayout::SizingColumnAt(QPoint point) const {
  if (rowCount_ < 2 || point.y() < 0 || point.y() >= kRowHeight) return -1;
  int nearest = -1, nearestDistance = kSizingReach + 1;
  // line ends each step on the x just past a column's right edge; the first column's line lies at
  // its width.
  int line = -kLineWidth;
  for (int c = leftColumn_; c < kLayerColumnCount; ++c) {
    line += widths_[c] + kLineWidth;
    const int distance = std::abs(point.x() - line);
    // On a tie the later column wins, because of the less-or-equal test.
    if (distance <= nearestDistance) {
      nearest = c;
      nearestDistance = distance;
    }
  }
  return nearestDistance <= kSizingReach ? nearest : -1;
}

}  // namespace polvex
