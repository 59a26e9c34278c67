#pragma once
// The owner-drawn grid of the layer-properties dialog: one header row, one row
// per layer of the view; clicks switch layer parameters, a label field number
// is typed into its cell, and dragging a name moves its layer. The user widens
// or narrows a column by dragging its line in the header row; scroll bars show
// when the rows or columns do not fit, and the header row stays in place.
// Mouse events arrive in the viewport's coordinates.
#include <QAbstractScrollArea>
#include <QPoint>

#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/view/dialog/layer_properties_columns.h"
#include "kernel/view/dialog/layer_properties_layout.h"

namespace platform {
class Canvas;
}

namespace polvex {

class TMapView;

class TLayerPropertiesGrid : public QAbstractScrollArea {
 public:
  explicit TLayerPropertiesGrid(QWidget* parent);

  void SetView(TMapView* view) { view_ = view; }
  // Column widths, rows and selection as designed; a pending typing is dropped.
  void Reset();
  void DropTyping() { editing_ = false; }

  using TCell = TLayerGridLayout::TCell;
  // The cell under a point of the viewport; -1 parts outside the cells.
  TCell CellAt(QPoint point) const { return layout_.CellAt(point); }
  // A cell's rectangle in the viewport.
  TRectI CellRect(int column, int row) const { return layout_.CellRect(column, row); }
  int RowCount() const { return layout_.RowCount(); }
  int TopRow() const { return layout_.TopRow(); }
  TCell Selection() const { return selection_; }
  bool IsTyping() const { return editing_; }
  int32_t TypedValue() const { return editValue_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  bool IsDataRow(int row) const { return row >= 1 && row < RowCount(); }
  bool IsNameCell(const TCell& cell) const { return cell.column == COL_NAME && IsDataRow(cell.row); }
  void DrawCell(platform::Canvas& canvas, int column, int row);
  void ClickCell(const TCell& cell);
  void DropOn(const TCell& cell);
  void FinishTyping();
  void UpdateScrollBars();
  // Column sizing: the width follows the pointer while the line is held.
  bool SizeColumn(QMouseEvent* event);

  TMapView* view_ = nullptr;
  TLayerGridLayout layout_;
  int sizingColumn_ = -1;
  TCell selection_{COL_NAME, 1};
  // Dragging a name: the row it started from, where the press was, whether the
  // pointer has moved far enough for the drag to have begun.
  int dragRow_ = -1;
  QPoint pressPoint_;
  bool dragging_ = false;
  // Typing a label field number.
  bool editing_ = false;
  int editRow_ = 0;
  int32_t editValue_ = 0;
};

}  // namespace polvex
