#pragma once
// Where the cells of the layer-properties grid lie in its viewport: the column
// widths the user may change, the fixed header row at the top, and the first
// data row and first column shown while the grid is scrolled.
#include <QPoint>

#include <array>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/view/dialog/layer_properties_columns.h"

namespace polvex {

class TLayerGridLayout {
 public:
  static constexpr int kRowHeight = 20;
  static constexpr int kLineWidth = 1;
  // A column line can be grabbed this many pixels either side of it.
  static constexpr int kSizingReach = 3;
  // A column stays wide enough for its line to be grabbed again.
  static constexpr int kMinColumnWidth = 2;

  TLayerGridLayout() { Reset(1); }

  // Designed widths, unscrolled; rowCount counts the header row.
  void Reset(int rowCount);
  int RowCount() const { return rowCount_; }
  int ColumnWidth(int column) const { return widths_[column]; }
  void SetColumnWidth(int column, int width);

  int TopRow() const { return topRow_; }
  int LeftColumn() const { return leftColumn_; }
  void ScrollTo(int topRow, int leftColumn);
  // The furthest scroll positions for a viewport of that size: the last rows,
  // and the last columns, just filling it.
  int MaxTopRow(int viewportHeight) const;
  int MaxLeftColumn(int viewportWidth) const;
  // Data rows wholly inside a viewport of that height (at least 1).
  static int VisibleDataRows(int viewportHeight);

  struct TCell {
    int column = -1;
    int row = -1;
  };
  // The cell shown under a point of the viewport; -1 parts outside the cells.
  TCell CellAt(QPoint point) const;
  // A cell's rectangle in the viewport (rows scrolled out of sight lie behind
  // the header row and are not drawn).
  TRectI CellRect(int column, int row) const;
  bool IsShown(int row) const { return row == 0 || row >= topRow_; }
  // The column whose right-hand line is within reach of a point of the header
  // row; -1 elsewhere.
  int SizingColumnAt(QPoint point) const;

 private:
  int ColumnLeft(int column) const;
  int RowTop(int row) const;

  std::array<int, kLayerColumnCount> widths_{};
  int rowCount_ = 1;
  int topRow_ = 1;
  int leftColumn_ = 0;
};

}  // namespace polvex
